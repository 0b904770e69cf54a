#include "wizard/pages/ConversionProgress.h"

#include <QProgressBar>

#include "engine/ConversionJob.h"

CConversionProgress::CConversionProgress(QProgressBar* pBar) : QObject(pBar), m_pBar(pBar) {
    m_pBar->setRange(0, PROGRESS_RANGE);
    m_pBar->setValue(0);
    m_timer.setInterval(PROGRESS_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, &CConversionProgress::Update);
}

void CConversionProgress::Start() {
    m_pBar->setValue(0);
    if (m_pJob) {
        m_timer.start();
    }
}

void CConversionProgress::Stop(bool bCompleted) {
    m_timer.stop();
    if (bCompleted) {
        m_pBar->setValue(PROGRESS_RANGE);
    } else {
        Update();
    }
}

void CConversionProgress::Update() {
    if (!m_pJob) {
        return;
    }
    std::uint64_t nPosition = 0;
    std::uint64_t nEnd = 0;
    m_pJob->GetProgress(nPosition, nEnd);
    if (nEnd == 0) {
        return;
    }
    if (nPosition > nEnd) {
        nPosition = nEnd;
    }
    // Exact for any log size: position / end in tenths of a percent.
    const long double dFraction = static_cast<long double>(nPosition) / nEnd;
    m_pBar->setValue(static_cast<int>(dFraction * PROGRESS_RANGE));
}
