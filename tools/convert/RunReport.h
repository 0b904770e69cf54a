// What ostrell-convert says about each converted log besides its outcome: the cause of a
// failure, the formatting functions that could not be used (whose columns stay empty), and
// how many rows and columns were written.
#pragma once

#include <string>

struct CLogRun;
class CToolMessages;

// ": <cause>" for a run that told one, else empty; goes right after the outcome's text.
std::string DescribeReason(const CLogRun& run);
// " (<rows> rows, <columns> columns)" when the run wrote its CSV body, else empty.
std::string DescribeWrittenTable(const CLogRun& run);
// One warning line per formatting function of the run that was not found:
// "<log>: warning: the formatting function <function> of the library <library> could not
// be loaded; these columns stay empty: "<column>", ...".
void WarnAboutMissingFormatters(const CLogRun& run, CToolMessages& messages);
