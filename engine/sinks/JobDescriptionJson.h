// The JSON description written beside a tidy table: the log information, the job (its
// parameters, reference and limits), the table's columns and rows, and the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "engine/OutputSink.h"
#include "engine/sinks/TidyColumns.h"

// The document as text (UTF-8; bytes of the log's texts that are not UTF-8 become U+FFFD),
// indented by two spaces and ending in a newline. strTableFile names the table it describes.
std::string FormatJobDescriptionJson(const COutputJobInfo& job, const CTidyColumns& columns,
                                     const std::string& strTableFile, std::uint64_t nRows,
                                     ConversionResult nResult);
