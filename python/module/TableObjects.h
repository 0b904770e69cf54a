// The typed table as Python objects, for the package's Python part to make a DataFrame or a
// dict of lists of: a list of (name, kind, values, missing) per column, reference columns
// first. kind is "integer" (values: a bytearray of native int64), "real" (a bytearray of
// native float64) or "text" (values: a list of str, None where missing, or with bNumpy a
// NumPy array of objects); missing is None or, for the first two kinds, a bytearray with 1
// where a value is missing.
#pragma once

#include <pybind11/pybind11.h>

#include "python/module/TypedTable.h"

// Moves the columns' values into Python objects; the columns are emptied on the way.
pybind11::list MakeColumnObjects(std::vector<CTypedColumn>& columns, std::size_t nRows,
                                 bool bNumpy);

// The log information the job told at its start: log, log_path, header_text, ue_version and
// creation_time (the eight 16-bit fields year, month, day of week, day, hour, minute, second,
// milliseconds).
pybind11::dict MakeLogInfo(const COutputJobInfo& info);
