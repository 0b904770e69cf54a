// Where each log's CSV goes.
//   --output FILE    FILE, for the one log.
//   --output-dir D   D/<log name without .qlg>.csv; two logs of one name are refused.
//   neither, 1 log   the wizard's own naming (the job names the file when it starts).
//   neither, more    "Convert <date time> - <log name>.csv" in the converted files' folder,
//                    with one date and time for the whole run and " (2)", " (3)", ... for
//                    logs of one name, so that no two logs share a file.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct COutputPlan {
    // One per log: the CSV path, or empty for the job's own naming.
    std::vector<std::string> m_outputPaths;
    // The folder the CSVs go to; it must exist.
    std::string m_strFolder;
};

// Plans the outputs of the logs. strAppFolder is the application folder, nNow the run's
// start. Returns false with the message in strError when the folder is missing or two logs
// would write one file.
bool PlanOutputs(const std::vector<std::string>& logs, const std::string& strOutputFile,
                 const std::string& strOutputFolder, const std::string& strAppFolder,
                 std::time_t nNow, COutputPlan& plan, std::string& strError);

// The log's file name without its folder and without a ".qlg" ending.
std::string GetLogStem(const std::string& strLogPath);
