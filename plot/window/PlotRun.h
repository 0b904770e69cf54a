// One plot computation: a conversion job of the log with the plot's series sink in place of
// the CSV file, on the job's worker thread. The outcome is told as the signal finished on
// the thread that owns this object; progress and stop may be asked at any time.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "engine/ConversionJob.h"
#include "host/Viewer.h"
#include "plot/series/PlotSeriesSink.h"

class CPlotRun : public QObject, private IConversionObserver {
    Q_OBJECT

  public:
    explicit CPlotRun(const std::string& strLogPath, QObject* pParent = nullptr);
    ~CPlotRun() override;

    // The job, to be described before Start.
    CConversionJob& GetJob() { return *m_pJob; }
    void Start();
    // Asks the job (and the sink, when the table is being read) to stop.
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    // Per mille done: reading the log is the first 800, turning rows into points the rest.
    int GetProgressPerMille() const;
    // Once finished: the series.
    CPlotData TakeData() { return m_sink.TakeData(); }

  signals:
    void finished(int nResult);

  private:
    void OnConvertDone(ConversionResult nResult) override;
    void OnFinished(int nResult);

    CViewer m_viewer;
    CPlotSeriesSink m_sink;
    std::unique_ptr<CConversionJob> m_pJob;
    bool m_bRunning = false;
};
