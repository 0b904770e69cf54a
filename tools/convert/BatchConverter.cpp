#include "tools/convert/BatchConverter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/ConversionJob.h"
#include "host/Viewer.h"
#include "platform/ThreadBudget.h"
#include "tools/convert/InterruptSignals.h"
#include "tools/convert/RunOutput.h"
#include "tools/convert/ToolMessages.h"
#include "wizard/model/WizardModel.h"

namespace {

constexpr std::chrono::milliseconds kWatchInterval{100};
constexpr std::size_t kProgressWidth = 79;

}  // namespace

// One log: its viewer and job, and the job's outcome. The job is made when the log's turn
// comes and lives until the batch ends, so that the watcher may always reach it.
class CBatchConverter::CTask : public IConversionObserver {
  public:
    explicit CTask(CLogRun& run) : m_run(run) {
        m_viewer.GetCurrentLog().SetPath(run.m_strLogPath);
    }
    ~CTask() override {
        if (m_pJobObject) {
            m_pJobObject->WaitForWorker();
        }
    }

    void OnConvertDone(ConversionResult nResult) override {
        OnConvertDoneWithReason(nResult, std::string());
    }
    void OnConvertDoneWithReason(ConversionResult nResult, const std::string& strReason) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nResult = nResult;
        m_strReason = strReason;
        m_bDone = true;
        m_done.notify_all();
    }

    // Runs the job of the log to its end, on the calling thread and the job's worker.
    void Convert(const CWizardModel& wizard, std::mutex& modelMutex, bool bSharedCores) {
        const auto start = std::chrono::steady_clock::now();
        // A sink writes its own files; the CSV goes through the rerun policy's file.
        COutputWrite write;
        if (!m_run.m_pOutputSink && !PrepareRunOutput(m_run, write)) {
            m_bEnded.store(true);
            return;
        }
        m_pJobObject = std::make_unique<CConversionJob>(&m_viewer);
        CConversionJob& job = *m_pJobObject;
        job.SetObserver(this);
        if (bSharedCores) {
            // The cores are busy with the other logs: place values on the job's own thread,
            // which costs less in all.
            job.SetPlacementThreadFromBytes(~std::uint64_t{0});
        }
        job.SetOutputPath(m_run.m_pOutputSink ? m_run.m_strOutputPath : write.m_strWritePath);
        job.SetOutputSink(m_run.m_pOutputSink);
        job.SetSpillFolder(m_run.m_strTempFolder);
        {
            std::lock_guard<std::mutex> lock(modelMutex);
            wizard.AssembleJob(job);
        }
        CToolMessages::SetThreadLogName(m_viewer.GetCurrentLog().GetFileName());
        // As "Convert Data" does: the stop event is reset just before the start. Once the
        // job is published the watcher may stop it; a stop that came first is passed on.
        job.m_stopEvent.ResetEvent();
        m_pJob.store(&job);
        if (IsInterrupted()) {
            job.RequestStop();
        }
        job.StartConversion();
        {
            // An interrupt is passed on here too, for when no watcher runs beside the jobs.
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_done.wait_for(lock, kWatchInterval, [this] { return m_bDone; })) {
                if (IsInterrupted()) {
                    job.RequestStop();
                }
            }
        }
        // The worker has reported its end; its thread ends right after.
        job.JoinWorker();
        CToolMessages::SetThreadLogName(std::string());
        m_run.m_nOutcome = m_nResult;
        m_run.m_strWrittenPath = m_run.m_pOutputSink
                                     ? m_run.m_strOutputPath
                                     : job.m_strOutputFolder + job.m_strOutputFileName;
        m_run.m_strOutputSinkError = job.GetOutputSinkError();
        m_run.m_strReason = m_strReason;
        m_run.m_missingFormatters = job.GetMissingFormatters();
        m_run.m_bBodyWritten = job.HasWrittenBody();
        m_run.m_nRows = job.GetWrittenRowCount();
        m_run.m_nColumns = job.GetWrittenColumnCount();
        if (!m_run.m_pOutputSink) {
            FinishRunOutput(m_run, write);
        }
        m_run.m_dSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_bEnded.store(true);
    }

    // The running job, or null before its start and after its end.
    CConversionJob* GetRunningJob() const { return m_bEnded.load() ? nullptr : m_pJob.load(); }
    bool HasEnded() const { return m_bEnded.load(); }
    const std::string& GetFileName() const { return m_viewer.GetCurrentLog().GetFileName(); }

  private:
    CLogRun& m_run;
    CViewer m_viewer;
    std::unique_ptr<CConversionJob> m_pJobObject;
    std::atomic<CConversionJob*> m_pJob{nullptr};
    std::atomic<bool> m_bEnded{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    ConversionResult m_nResult = CONVERT_ERRORS;
    std::string m_strReason;
};

namespace {

struct CBatchState {
    std::atomic<std::size_t> nNext{0};
    std::atomic<unsigned> nWorkersLeft{0};
    std::mutex modelMutex;
    // Told when the last worker ends, so that the watcher does not wait out its interval.
    std::mutex endMutex;
    std::condition_variable allEnded;
};

}  // namespace

CBatchConverter::CBatchConverter(const CWizardModel& wizard, CToolMessages& messages,
                                 unsigned nWorkers, bool bShowProgress)
    : m_wizard(wizard),
      m_messages(messages),
      m_nWorkers(std::max(1u, nWorkers)),
      m_bShowProgress(bShowProgress) {}

CBatchConverter::~CBatchConverter() = default;

void CBatchConverter::Run(std::vector<CLogRun>& runs) {
    m_tasks.clear();
    for (CLogRun& run : runs) {
        m_tasks.push_back(std::make_unique<CTask>(run));
    }
    CBatchState state;
    const unsigned nWorkers =
        static_cast<unsigned>(std::min<std::size_t>(m_nWorkers, m_tasks.size()));
    state.nWorkersLeft.store(nWorkers);

    auto work = [this, &state, nWorkers] {
        for (std::size_t n = state.nNext.fetch_add(1); n < m_tasks.size();
             n = state.nNext.fetch_add(1)) {
            if (!IsInterrupted()) {
                m_tasks[n]->Convert(m_wizard, state.modelMutex, nWorkers > 1);
            }
        }
        if (state.nWorkersLeft.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(state.endMutex);
            state.allEnded.notify_all();
        }
    };
    // The jobs beyond the first take their extra workers from the process's thread budget,
    // so that their helper threads share what is left (as many as --jobs asks run even when
    // the budget has fewer).
    CThreadLease extraWorkers(CThreadBudget::ForProcess(), nWorkers > 1 ? nWorkers - 1 : 0);
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < nWorkers; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads: the workers started share the logs.
            if (state.nWorkersLeft.fetch_sub(nWorkers - i) == nWorkers - i) {
                std::lock_guard<std::mutex> lock(state.endMutex);
                state.allEnded.notify_all();
            }
            break;
        }
    }
    // Workers that could not be started give their threads back.
    extraWorkers.KeepOnly(workers.size() > 1 ? static_cast<unsigned>(workers.size()) - 1 : 0);
    if (workers.empty() && nWorkers > 0) {
        // Not even one: the logs are converted one after the other on this thread.
        state.nWorkersLeft.store(1);
        work();
    }

    // The watcher: passes an interrupt on to every running job, and shows the progress.
    bool bInterruptTold = false;
    while (state.nWorkersLeft.load() > 0) {
        if (IsInterrupted()) {
            for (const auto& pTask : m_tasks) {
                if (CConversionJob* pJob = pTask->GetRunningJob()) {
                    pJob->RequestStop();
                }
            }
            // Told once the running jobs have been asked to stop.
            if (!bInterruptTold) {
                bInterruptTold = true;
                m_messages.Error(
                    "interrupted: stopping the running conversions; their CSV files keep the "
                    "rows read so far");
            }
        }
        if (m_bShowProgress) {
            std::size_t nEnded = 0;
            std::string strRunning;
            for (const auto& pTask : m_tasks) {
                if (pTask->HasEnded()) {
                    ++nEnded;
                } else if (CConversionJob* pJob = pTask->GetRunningJob()) {
                    std::uint64_t nPosition = 0;
                    std::uint64_t nEnd = 0;
                    pJob->GetProgress(nPosition, nEnd);
                    unsigned nPercent = nEnd ? static_cast<unsigned>(std::min<std::uint64_t>(
                                                   100, nPosition * 100 / nEnd))
                                             : 0;
                    strRunning += " " + pTask->GetFileName() + " " + std::to_string(nPercent) + "%";
                }
            }
            std::string strLine = "[" + std::to_string(nEnded) + "/" +
                                  std::to_string(m_tasks.size()) + " done]" + strRunning;
            if (strLine.size() > kProgressWidth) {
                strLine.resize(kProgressWidth - 3);
                strLine += "...";
            }
            m_messages.Progress(strLine);
        }
        std::unique_lock<std::mutex> lock(state.endMutex);
        state.allEnded.wait_for(lock, kWatchInterval,
                                [&state] { return state.nWorkersLeft.load() == 0; });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (m_bShowProgress) {
        m_messages.Progress(std::string());
    }
    m_tasks.clear();
}
