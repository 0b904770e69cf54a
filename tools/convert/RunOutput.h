// The output of one log's run: its final path (a new "Convert <date time>.csv" in the
// converted files' folder when none was planned), the rerun policy applied before the job
// starts, and the temporary file renamed after it ends.
#pragma once

#include "tools/convert/BatchConverter.h"
#include "tools/convert/RerunPolicy.h"

// Decides where the run's job writes. False when the job is not to run: the log is skipped
// (its CSV exists and --skip-existing is given) or the output cannot be prepared; the run's
// outcome, path and reason are then filled in.
bool PrepareRunOutput(CLogRun& run, COutputWrite& write);

// After the job's end: gives a temporary output its final name (an empty one, of a job that
// could not start, is removed) and sets the run's written path; a failed rename turns the
// outcome into errors with the reason.
void FinishRunOutput(CLogRun& run, const COutputWrite& write);
