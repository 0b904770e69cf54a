/*
 * Turns the recorded results of a run into text fragments and warning lines, leaving out what the
 * run has no value for.
 */
#include "tools/convert/RunReport.h"

#include "tools/convert/BatchConverter.h"
#include "tools/convert/ToolMessages.h"

std::string DescribeReason(const CLogRun& run) {
    return run.m_strReason.empty() ? std::string() : ": " + run.m_strReason;
}

std::string DescribeWrittenTable(const CLogRun& run) {
    if (!run.m_bBodyWritten) {
        return std::string();
    }
    // Each count picks its own singular: 1 row and 3 columns give " (1 row, 3 columns)".
    return " (" + std::to_string(run.m_nRows) + (run.m_nRows == 1 ? " row, " : " rows, ") +
           std::to_string(run.m_nColumns) + (run.m_nColumns == 1 ? " column)" : " columns)");
}

void WarnAboutMissingFormatters(const CLogRun& run, CToolMessages& messages) {
    for (const CMissingFormatter& missing : run.m_missingFormatters) {
        std::string strColumns;
        for (const std::string& strColumn : missing.m_columns) {
            // The first name gets only an opening quote, later ones a comma before it, so A and B
            // become "A", "B".
            strColumns += (strColumns.empty() ? "\"" : ", \"") + strColumn + "\"";
        }
        // A warning goes out through Error but leaves the run's outcome unchanged, since the run
        // is const here.
        messages.Error(
            run.m_strLogPath + ": warning: the formatting function " + missing.m_strFunction +
            " of the library " + missing.m_strLibrary + " could not be loaded" +
            (missing.m_strReason.empty() ? std::string() : " (" + missing.m_strReason + ")") +
            "; " + (missing.m_columns.size() == 1 ? "this column stays" : "these columns stay") +
            " empty: " + strColumns);
    }
}
