// The x axis of a plot is the job's reference as a number: the message index, the SFN
// counter in decimal, or a UE time stamp in seconds (the count itself for ticks).
#pragma once

#include <cstdint>
#include <string>

// The x value of a raw reference value of a job with that reference kind and clock.
double GetPlotX(std::uint32_t nReference, std::int32_t nReferenceKind, std::int32_t nTimeFormat);
// "Message Index", "SFN", "UE Time Stamp (Slow) seconds", "UE Time Stamp (Ticks) count".
std::string GetPlotXTitle(std::int32_t nReferenceKind, std::int32_t nTimeFormat);
