// The reference as numbers, for tables that analysis tools read and for plots: the message
// index, the SFN counter in decimal, and a UE time stamp as its raw count and (for the three
// clocks with a known rate) as seconds since the count was zero. The seconds use the same
// arithmetic as the reference texts, so that "01:02.500.000.0" is 62.5000000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The clock's name as the reference choice shows it: "Fast", "Slow", "Marroq" or "Ticks".
const char* GetClockName(std::int32_t nTimeFormat);
// Whether the clock has a known rate, so that counts have seconds.
bool ClockHasSeconds(std::int32_t nTimeFormat);

// The names of the numeric reference columns of a job: "Message Index"; "SFN"; or for UE
// time stamps "UE Time Stamp (<clock>) count" and, when the clock has a rate,
// "UE Time Stamp (<clock>) seconds".
std::vector<std::string> GetNumericReferenceNames(std::int32_t nReferenceKind,
                                                  std::int32_t nTimeFormat);

// The texts of those columns for a raw reference value, written into texts (one per name,
// each at most kNumericReferenceTextSize bytes); returns the number of columns.
inline constexpr std::size_t kNumericReferenceTextSize = 32;
std::size_t FormatNumericReference(std::uint32_t nValue, std::int32_t nReferenceKind,
                                   std::int32_t nTimeFormat,
                                   char (*texts)[kNumericReferenceTextSize], std::size_t* pLengths);

// A time stamp count in seconds, truncated like its text (tenths of a microsecond for the
// fast and Marroq clocks, microseconds for the slow one); the count itself for ticks.
double GetTimeStampSeconds(std::uint32_t nCount, std::int32_t nTimeFormat);
// The same as an exact decimal text ("62.5000000"); returns its length.
std::size_t FormatTimeStampSeconds(std::uint32_t nCount, std::int32_t nTimeFormat, char* pOut);
