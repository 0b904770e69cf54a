// Converts several logs in parallel, each with its own job and viewer, all described by the
// same wizard models; stops them all on Ctrl-C the way "Break" does, and shows progress.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ConversionResult.h"
#include "engine/MissingFormatters.h"
#include "tools/convert/RerunPolicy.h"

class IOutputSink;

class CToolMessages;
class CWizardModel;

enum LogOutcome {
    LOG_NOT_STARTED = -1,     // skipped after an interrupt
    LOG_SKIPPED_EXISTS = -2,  // --skip-existing: its CSV exists
    // otherwise a ConversionResult
};

struct CLogRun {
    std::string m_strLogPath;
    // The CSV path, or empty for a new "Convert <date time>.csv" in the converted files'
    // folder.
    std::string m_strOutputPath;
    ExistingOutput m_nExisting = EXISTING_APPEND;
    // The folder for spill files; empty: the CSV's folder.
    std::string m_strTempFolder;
    // Writes the table instead of the CSV file when set (it then names the output path).
    IOutputSink* m_pOutputSink = nullptr;
    // Filled in by the run.
    int m_nOutcome = LOG_NOT_STARTED;
    std::string m_strWrittenPath;
    // The cause of a failure, as the job told it.
    std::string m_strReason;
    // Why the sink failed, when it did.
    std::string m_strOutputSinkError;
    // The formatting functions that were not found, and what the table holds.
    std::vector<CMissingFormatter> m_missingFormatters;
    bool m_bBodyWritten = false;
    std::uint64_t m_nRows = 0;
    std::size_t m_nColumns = 0;
    double m_dSeconds = 0;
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
