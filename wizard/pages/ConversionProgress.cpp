/*
 * Polls a job on a timer and maps its two phases onto one bar: reading fills 0 to 800, writing
 * moves on from 800 to at most 999, and Stop with true sets 1000. The job must be set before
 * Start, which leaves the timer off without one.
 */
#include "wizard/pages/ConversionProgress.h"

#include <QProgressBar>
#include <algorithm>

#include "engine/ConversionJob.h"

namespace {

// nDone / nTotal of nRange, exact for any size; nTotal is not 0.
int ScaleFraction(std::uint64_t nDone, std::uint64_t nTotal, int nRange) {
    // A count beyond the total is cut to it, so the result never exceeds nRange. The fraction is
    // truncated: 1 of 3 over a range of 800 gives 266.
    if (nDone > nTotal) {
        nDone = nTotal;
    }
    const long double dFraction = static_cast<long double>(nDone) / nTotal;
    return static_cast<int>(dFraction * nRange);
}

}  // namespace

// The bar is the parent, so Qt deletes this object together with it.
CConversionProgress::CConversionProgress(QProgressBar* pBar) : QObject(pBar), m_pBar(pBar) {
    m_pBar->setRange(0, kProgressRange);
    m_pBar->setValue(0);
    m_timer.setInterval(kProgressIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CConversionProgress::Update);
}

void CConversionProgress::Start() {
    m_pBar->setValue(0);
    m_bWriting = false;
    if (m_pJob) {
        m_timer.start();
    }
}

// A run that ends early while writing falls back to its reading share, for example from 900 to at
// most 800.
void CConversionProgress::Stop(bool bCompleted) {
    m_timer.stop();
    if (bCompleted) {
        m_pBar->setValue(kProgressRange);
    } else if (m_pJob) {
        // How far the log was converted before the job stopped or failed.
        ShowReading();
    }
    m_bWriting = false;
}

void CConversionProgress::Reset() {
    m_timer.stop();
    m_bWriting = false;
    m_pBar->setValue(0);
}

void CConversionProgress::Update() {
    if (!m_pJob) {
        return;
    }
    if (m_pJob->GetProgressPhase() == CConversionJob::PROGRESS_WRITING) {
        if (!m_bWriting) {
            // Set before the call, so that later ticks of the same run don't call again; Start,
            // Stop and Reset clear it.
            m_bWriting = true;
            if (m_onWriting) {
                m_onWriting();
            }
        }
        std::uint64_t nWritten = 0;
        std::uint64_t nTotal = 0;
        m_pJob->GetWriteProgress(nWritten, nTotal);
        // With 100 of 200 written the bar stands at 800 + 100 = 900; a total of 0 leaves it at
        // 800.
        const int nWriting =
            nTotal == 0 ? 0 : ScaleFraction(nWritten, nTotal, kProgressRange - kReadingRange);
        // Full only when the job has ended (Stop): the file is being closed until then.
        m_pBar->setValue(std::min(kReadingRange + nWriting, kProgressRange - 1));
        return;
    }
    ShowReading();
}

void CConversionProgress::ShowReading() {
    std::uint64_t nPosition = 0;
    std::uint64_t nEnd = 0;
    m_pJob->GetProgress(nPosition, nEnd);
    // Without an end there is nothing to divide by, so the bar keeps its value.
    if (nEnd == 0) {
        return;
    }
    m_pBar->setValue(ScaleFraction(nPosition, nEnd, kReadingRange));
}
