// Runs a prepared job to its end for a Python caller: the job works on the engine's worker
// thread while the calling thread waits with the interpreter's lock released, waking every
// 100 milliseconds to call progress(fraction) and to let Python handle signals. A
// KeyboardInterrupt (or an exception from progress) stops the job as "Break" does; once the
// job has ended, it is raised.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "engine/ConversionResult.h"

class CConversionJob;

struct CJobRunResult {
    ConversionResult m_nResult = CONVERT_ERRORS;
    double m_seconds = 0;
};

// The log at strLogPath converted by job (its description written). progress is None or a
// callable taking a float from 0 to 1.
CJobRunResult RunJob(CConversionJob& job, const std::string& strLogPath,
                     const pybind11::object& progress);
