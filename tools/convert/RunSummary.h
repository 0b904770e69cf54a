// The summary of a run (--summary FILE): one JSON object a line per log, in the order of the
// logs, with the members
//   log      the log's path as given
//   output   the CSV written (or the existing one skipped); "" when none was written
//   outcome  "converted", "stopped", "errors", "not started" (an interrupt came first) or
//            "skipped" (--skip-existing and the CSV exists)
//   rows     rows of the table written (without the column line), columns its columns
//   seconds  the log's conversion time
//   reason   why the log did not convert completely, when known; "" otherwise
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/convert/BatchConverter.h"

// The "outcome" text of a run.
const char* GetSummaryOutcome(int nOutcome);

// The line of one run, without its line end.
std::string MakeSummaryLine(const CLogRun& run);

// Writes the lines of every run to strPath ("-": standard output). False with the message
// when the file cannot be written.
bool WriteRunSummary(const std::string& strPath, const std::vector<CLogRun>& runs,
                     std::string& strError);
