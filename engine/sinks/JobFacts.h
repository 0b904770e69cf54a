// The facts of a job as texts, for the descriptions that go beside a table (the tidy CSV's
// JSON file, the SQLite metadata tables).
#pragma once

#include <cstdint>
#include <string>

#include "engine/ConversionResult.h"
#include "logfile/LogCreationTime.h"

// The log's creation time as ISO 8601 local time, "2024-03-05T14:02:09"; empty when the log
// has none (a zero year).
std::string FormatIsoCreationTime(const CLogSystemTime& time);
// The reference as the reference choice names it: "Message Index", "UE Time Stamp (Fast)",
// "SFN (Diag Counter)", ...
std::string GetReferenceChoiceName(std::int32_t nReferenceKind, std::int32_t nTimeFormat);
// A raw limit value as the limit field shows it: "42", "00:01.250.000.0", "0x00ff".
std::string FormatLimitText(std::uint32_t nValue, std::int32_t nReferenceKind,
                            std::int32_t nTimeFormat);
// "DIAG", "GKI", "DSP" or "unknown".
const char* GetMessageKindName(std::int32_t nMessageKind);
// "converted", "errors" or "stopped": the words of every summary and description.
const char* GetOutcomeName(ConversionResult nResult);
// The log's file name without a ".qlg" ending.
std::string GetLogFileStem(const std::string& strLogFileName);
