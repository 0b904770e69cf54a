// Converts several logs in parallel, each with its own job and viewer, all described by the
// same wizard models; stops them all on Ctrl-C the way "Break" does, and shows progress.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ConversionResult.h"
#include "engine/MissingFormatters.h"

class CToolMessages;
class CWizardModel;

enum LogOutcome {
    LOG_NOT_STARTED = -1,  // skipped after an interrupt
    // otherwise a ConversionResult
};

struct CLogRun {
    std::string m_strLogPath;
    // The CSV path, or empty for the job's own naming.
    std::string m_strOutputPath;
    // Filled in by the run.
    int m_nOutcome = LOG_NOT_STARTED;
    std::string m_strWrittenPath;
    // The cause of a failure, as the job told it.
    std::string m_strReason;
    // The formatting functions that were not found, and what the CSV body holds.
    std::vector<CMissingFormatter> m_missingFormatters;
    bool m_bBodyWritten = false;
    std::uint64_t m_nRows = 0;
    std::size_t m_nColumns = 0;
};

class CBatchConverter {
  public:
    // The wizard's models describe every job; they are only read while the batch runs.
    CBatchConverter(const CWizardModel& wizard, CToolMessages& messages, unsigned nWorkers,
                    bool bShowProgress);
    ~CBatchConverter();
    CBatchConverter(const CBatchConverter&) = delete;
    CBatchConverter& operator=(const CBatchConverter&) = delete;

    // Converts every log and returns when all have ended or been skipped after an
    // interrupt. Each run's outcome is filled in.
    void Run(std::vector<CLogRun>& runs);

  private:
    class CTask;

    const CWizardModel& m_wizard;
    CToolMessages& m_messages;
    unsigned m_nWorkers;
    bool m_bShowProgress;
    std::vector<std::unique_ptr<CTask>> m_tasks;
};
