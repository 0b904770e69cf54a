/*
 * Starts a job on its worker thread and polls a waiter, registered as the job's observer, until
 * the outcome is there. Between two waits it holds the interpreter's lock to check signals and
 * report progress. The first exception from either is stored and the job asked to stop, but the
 * loop goes on until the job has ended. The worker is joined before the job lets go of the waiter
 * and the viewer, and only then is the exception raised.
 */
#include "python/module/JobRun.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "engine/ConversionJob.h"
#include "engine/OutcomeWaiter.h"
#include "host/Viewer.h"

namespace py = pybind11;

namespace {

constexpr std::chrono::milliseconds kWakeInterval{100};

double GetFraction(const CConversionJob& job) {
    std::uint64_t nPosition = 0;
    std::uint64_t nEnd = 0;
    job.GetProgress(nPosition, nEnd);
    // An end of 0 gives 0.0 instead of a division by zero, and the result is capped: 50 of 200
    // gives 0.25, 210 of 200 gives 1.0.
    return nEnd == 0 ? 0.0 : std::min(1.0, static_cast<double>(nPosition) / nEnd);
}

}  // namespace

CJobRunResult RunJob(CConversionJob& job, const std::string& strLogPath,
                     const py::object& progress) {
    CViewer viewer;
    viewer.GetCurrentLog().SetPath(strLogPath);
    job.m_pViewer = &viewer;
    COutcomeWaiter waiter;
    job.SetObserver(&waiter);
    const auto start = std::chrono::steady_clock::now();
    // As "Convert Data" does: the stop event is reset just before the start.
    job.m_stopEvent.ResetEvent();
    {
        py::gil_scoped_release release;
        job.StartConversion();
    }
    // The first exception raised while the job ran, kept until it has ended.
    std::optional<py::error_already_set> pending;
    for (;;) {
        bool bDone = false;
        {
            py::gil_scoped_release release;
            bDone = waiter.WaitFor(kWakeInterval);
        }
        if (bDone) {
            break;
        }
        // With an exception stored, Python is not called again; only the job's end is awaited, so
        // the first exception is never replaced.
        if (pending) {
            continue;
        }
        try {
            if (PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            if (!progress.is_none()) {
                progress(GetFraction(job));
            }
        } catch (py::error_already_set& error) {
            pending.emplace(std::move(error));
            job.RequestStop();
        }
    }
    {
        py::gil_scoped_release release;
        job.JoinWorker();
    }
    // The waiter and the viewer are locals of this function while the job belongs to the caller,
    // so the job must not keep pointers to them.
    job.SetObserver(nullptr);
    job.m_pViewer = nullptr;
    CJobRunResult result;
    result.m_nResult = waiter.GetResult();
    result.m_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (pending) {
        throw std::move(*pending);
    }
    // The last poll may have reported less than the whole, so a good outcome adds a final 1.0. An
    // exception from this call goes straight to the caller, as no job is left to stop.
    if (!progress.is_none() && result.m_nResult == CONVERT_OK) {
        progress(1.0);
    }
    return result;
}
