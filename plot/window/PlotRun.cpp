/*
 * Joins viewer, job and sink into one run and brings its end back to the owner's thread:
 * OnConvertDone queues OnFinished, which joins the worker before finished is emitted. A stop goes
 * to both job and sink, as either may be the one at work.
 */
#include "plot/window/PlotRun.h"

#include <QMetaObject>
#include <algorithm>

CPlotRun::CPlotRun(const std::string& strLogPath, QObject* pParent) : QObject(pParent) {
    m_viewer.GetCurrentLog().SetPath(strLogPath);
    m_pJob = std::make_unique<CConversionJob>(&m_viewer);
    m_pJob->SetObserver(this);
    m_pJob->SetOutputSink(&m_sink);
}

CPlotRun::~CPlotRun() {
    if (m_pJob->IsRunning()) {
        Stop();
    }
    // The worker uses the viewer and the sink, which are members, so it must have ended before
    // they are destroyed.
    m_pJob->WaitForWorker();
    m_pJob->JoinWorker();
}

void CPlotRun::Start() {
    m_bRunning = true;
    m_pJob->m_stopEvent.ResetEvent();
    m_pJob->StartConversion();
}

void CPlotRun::Stop() {
    m_pJob->RequestStop();
    m_sink.RequestStop();
}

int CPlotRun::GetProgressPerMille() const {
    std::uint64_t nRows = 0;
    std::uint64_t nTotal = 0;
    m_sink.GetProgress(nRows, nTotal);
    // A total above 0 means the sink is at work: 50 of 100 rows give 900. Before that, half of the
    // log gives 400.
    if (nTotal > 0) {
        return 800 + static_cast<int>(std::min<std::uint64_t>(200, nRows * 200 / nTotal));
    }
    std::uint64_t nPosition = 0;
    std::uint64_t nEnd = 0;
    m_pJob->GetProgress(nPosition, nEnd);
    return nEnd ? static_cast<int>(std::min<std::uint64_t>(800, nPosition * 800 / nEnd)) : 0;
}

void CPlotRun::OnConvertDone(ConversionResult nResult) {
    // On the worker thread (or this one when the job could not start).
    QMetaObject::invokeMethod(
        this, [this, nResult] { OnFinished(nResult); }, Qt::QueuedConnection);
}

void CPlotRun::OnFinished(int nResult) {
    m_pJob->JoinWorker();
    m_bRunning = false;
    // A stop while the table was turned into points: the log was read, the series not.
    if (nResult == CONVERT_OK && m_sink.WasCut()) {
        nResult = CONVERT_STOPPED;
    }
    emit finished(nResult);
}
