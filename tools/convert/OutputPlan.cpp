/*
 * Works out, before a conversion starts, one output path for each log and the folder they go to.
 * PlanOutputs takes one of three ways: a given file, a given folder, or the converted files'
 * folder with made names. GetLogStem supplies the part of a name that comes from the log. All
 * three ways end in the same two checks: the folder must exist, and no output may be one of the
 * logs. The paths stand in the order of the logs. When a check fails, the plan may be partly
 * filled, so only a true result makes it usable.
 */
#include "tools/convert/OutputPlan.h"

#include <filesystem>
#include <map>
#include <set>

#include "components/DataFiles.h"
#include "engine/OutputFileName.h"
#include "platform/FileIdentity.h"

namespace {

const char* const kLogEnding = ".qlg";
const char* const kCsvEnding = ".csv";

bool IsFolder(const std::string& strPath) {
    // With the error code passed in, a path that cannot be examined counts as no folder instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_directory(strPath, error);
}

std::string WithSlash(std::string strFolder) {
    if (strFolder.empty() || strFolder.back() != '/') {
        strFolder += '/';
    }
    return strFolder;
}

}  // namespace

std::string GetLogStem(const std::string& strLogPath) {
    std::string strName = std::filesystem::path(strLogPath).filename().string();
    const std::string strEnding = kLogEnding;
    // The size test is strict, so a file named just ".qlg" keeps its name rather than giving an
    // empty stem. The match is case-sensitive: "drive.qlg" gives "drive", while "drive.QLG" stays
    // whole.
    if (strName.size() > strEnding.size() &&
        strName.compare(strName.size() - strEnding.size(), strEnding.size(), strEnding) == 0) {
        strName.resize(strName.size() - strEnding.size());
    }
    return strName;
}

bool PlanOutputs(const std::vector<std::string>& logs, const std::string& strOutputFile,
                 const std::string& strOutputFolder, const std::string& strAppFolder,
                 std::time_t nNow, COutputPlan& plan, std::string& strError) {
    plan = COutputPlan();
    if (!strOutputFile.empty()) {
        if (IsFolder(strOutputFile)) {
            strError = "--output " + strOutputFile + " is a folder; give a file";
            return false;
        }
        std::filesystem::path parent = std::filesystem::path(strOutputFile).parent_path();
        // A bare name such as "out.csv" has no parent path; "." stands for the current folder so
        // that the folder check below still works.
        plan.m_strFolder = parent.empty() ? "." : parent.string();
        // The same path is repeated for every log; this branch does not refuse several logs for
        // one file.
        plan.m_outputPaths.assign(logs.size(), strOutputFile);
    } else if (!strOutputFolder.empty()) {
        plan.m_strFolder = strOutputFolder;
        // Maps each path to the log that claimed it first, so that the message can name both:
        // "a/x.qlg" and "b/x.qlg" both lead to "x.csv" in the folder.
        std::map<std::string, std::string> byPath;
        for (const std::string& strLog : logs) {
            std::string strPath = WithSlash(strOutputFolder) + GetLogStem(strLog) + kCsvEnding;
            auto [it, bNew] = byPath.emplace(strPath, strLog);
            if (!bNew) {
                strError =
                    "the logs " + it->second + " and " + strLog + " would both write " + strPath;
                return false;
            }
            plan.m_outputPaths.push_back(strPath);
        }
    } else {
        plan.m_strFolder = GetConvertedFilesFolder(strAppFolder);
        if (logs.size() == 1) {
            // The empty path leaves the naming to the job, and the identity check below passes
            // over it.
            plan.m_outputPaths.assign(1, std::string());
        } else {
            std::string strBase = MakeOutputFileName(nNow);
            // The made name must end in ".csv": its last four characters are cut without a look at
            // them.
            strBase.resize(strBase.size() - std::string(kCsvEnding).size());
            std::set<std::string> used;
            for (const std::string& strLog : logs) {
                const std::string strStem = strBase + " - " + GetLogStem(strLog);
                std::string strName = strStem + kCsvEnding;
                // Suffixed names enter the set too, so a log whose own stem ends in " (2)" cannot
                // collide with a numbered one. Two logs with stem "x" give "... - x.csv" and "...
                // - x (2).csv".
                for (int n = 2; !used.insert(strName).second; ++n) {
                    strName = strStem + " (" + std::to_string(n) + ")" + kCsvEnding;
                }
                plan.m_outputPaths.push_back(WithSlash(plan.m_strFolder) + strName);
            }
        }
    }
    if (!IsFolder(plan.m_strFolder)) {
        strError = "the output folder " + plan.m_strFolder + " does not exist";
        return false;
    }
    // A CSV appended to a log would damage it: an output that is one of the logs, under any
    // name or link, is refused. (The job checks again when it opens the file.)
    std::map<CFileIdentity, std::string> logsByIdentity;
    for (const std::string& strLog : logs) {
        CFileIdentity identity;
        // A log whose identity cannot be read is left out of the comparison, not reported here.
        if (GetFileIdentity(strLog, identity)) {
            logsByIdentity.emplace(identity, strLog);
        }
    }
    for (const std::string& strOutput : plan.m_outputPaths) {
        CFileIdentity identity;
        if (!strOutput.empty() && GetFileIdentity(strOutput, identity)) {
            auto it = logsByIdentity.find(identity);
            if (it != logsByIdentity.end()) {
                strError = "the output " + strOutput + " is the log " + it->second +
                           " itself; nothing was written";
                return false;
            }
        }
    }
    return true;
}
