/*
 * Writes the finished runs as JSON, one line each, to a file or to standard output.
 * WriteRunSummary picks the stream, WriteLines sends it one MakeSummaryLine per run, and the
 * stream's state afterwards decides success.
 */
#include "tools/convert/RunSummary.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/sinks/JobFacts.h"

const char* GetSummaryOutcome(int nOutcome) {
    // The two states of logs that were not converted are handled first; only the remaining values
    // are cast to ConversionResult and named by GetOutcomeName.
    switch (nOutcome) {
        case LOG_NOT_STARTED:
            return "not started";
        case LOG_SKIPPED_EXISTS:
            return "skipped";
        default:
            return GetOutcomeName(static_cast<ConversionResult>(nOutcome));
    }
}

std::string MakeSummaryLine(const CLogRun& run) {
    // The ordered type keeps the members in the order they are added here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json line;
    line["log"] = run.m_strLogPath;
    line["output"] = run.m_strWrittenPath;
    line["outcome"] = GetSummaryOutcome(run.m_nOutcome);
    line["rows"] = run.m_nRows;
    line["columns"] = run.m_nColumns;
    line["seconds"] = run.m_dSeconds;
    line["reason"] = run.m_strReason;
    // Paths are bytes, not always UTF-8: invalid bytes become U+FFFD rather than failing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

void WriteLines(std::ostream& out, const std::vector<CLogRun>& runs) {
    for (const CLogRun& run : runs) {
        out << MakeSummaryLine(run) << '\n';
    }
    // Flushing makes a failed write show in the stream's state, which the caller tests next.
    out.flush();
}

}  // namespace

bool WriteRunSummary(const std::string& strPath, const std::vector<CLogRun>& runs,
                     std::string& strError) {
    if (strPath == "-") {
        WriteLines(std::cout, runs);
        if (!std::cout) {
            strError = "cannot write the summary to standard output";
            return false;
        }
        return true;
    }
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    if (!file) {
        strError = "cannot write the summary " + strPath + ": " + std::strerror(errno);
        return false;
    }
    WriteLines(file, runs);
    // Closing writes out what is still buffered, so the test must come after it to catch a full
    // disk.
    file.close();
    if (!file) {
        strError = "cannot write the summary " + strPath;
        return false;
    }
    return true;
}
