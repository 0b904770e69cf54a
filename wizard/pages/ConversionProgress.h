// The progress bar of the summary page: while a conversion runs it shows how far the job
// has got over its two phases, reading the log and then writing the CSV file, asking the
// job on a timer (the job runs on its own thread and is never waited for). The bar is full
// only once the job has ended with its whole log converted and written.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class CConversionJob;
class QProgressBar;

class CConversionProgress : public QObject {
    Q_OBJECT

  public:
    // The bar's range: tenths of a percent.
    static constexpr int kProgressRange = 1000;
    // The part of the bar that reading the log covers; writing the CSV covers the rest.
    static constexpr int kReadingRange = 800;
    // How often the bar asks the job, in milliseconds.
    static constexpr int kProgressIntervalMs = 100;

    explicit CConversionProgress(QProgressBar* pBar);

    void SetJob(const CConversionJob* pJob) { m_pJob = pJob; }
    // Told once when the running job starts writing the CSV file.
    void SetWritingStarted(std::function<void()> onWriting) { m_onWriting = std::move(onWriting); }
    // Starts showing a job that has just started (from an empty bar).
    void Start();
    // The job has ended: the bar is full when the job converted its whole log, and otherwise
    // shows how far it read the log before it stopped.
    void Stop(bool bCompleted);
    // Empties the bar (the summary page was refilled).
    void Reset();
    bool IsWriting() const { return m_bWriting; }

  private:
    void Update();
    void ShowReading();

    QProgressBar* m_pBar;
    const CConversionJob* m_pJob = nullptr;
    QTimer m_timer;
    std::function<void()> m_onWriting;
    bool m_bWriting = false;
};
