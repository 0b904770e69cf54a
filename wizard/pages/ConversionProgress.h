// The progress bar of the summary page: while a conversion runs it shows how far the job has
// read its log, asking the job on a timer (the job runs on its own thread and is never
// waited for).
#pragma once

#include <QObject>
#include <QTimer>

class CConversionJob;
class QProgressBar;

class CConversionProgress : public QObject {
    Q_OBJECT

  public:
    // The bar's range: tenths of a percent.
    static constexpr int PROGRESS_RANGE = 1000;
    // How often the bar asks the job, in milliseconds.
    static constexpr int PROGRESS_INTERVAL_MS = 100;

    explicit CConversionProgress(QProgressBar* pBar);

    void SetJob(const CConversionJob* pJob) { m_pJob = pJob; }
    // Starts showing a job that has just started (from an empty bar).
    void Start();
    // The job has ended: the bar keeps the last position read, or is full when the job read
    // its log to the end.
    void Stop(bool bCompleted);

  private:
    void Update();

    QProgressBar* m_pBar;
    const CConversionJob* m_pJob = nullptr;
    QTimer m_timer;
};
