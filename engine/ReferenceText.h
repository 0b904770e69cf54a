// The texts of the reference column: message indexes and tick counts in decimal, SFN
// counters as four hexadecimal digits, and UE time stamps in the four clock formats.
// Each writes into a caller's buffer of kReferenceTextSize bytes (no allocation; a few bytes
// after the text may be written too) and returns the text's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ReferenceKind.h"

// Large enough for every text below.
inline constexpr std::size_t kReferenceTextSize = 32;

// "%lu"
std::size_t FormatDecimal(std::uint64_t nValue, char* pOut);
// "%4.4x": at least four lower-case hexadecimal digits.
std::size_t FormatSfn(std::uint32_t nCounter, char* pOut);
// The time stamp count in the given TimeStampFormat; TS_TICKS and any unknown format give the
// count in decimal.
std::size_t FormatTimeStampText(std::uint32_t nCount, std::int32_t nTimeFormat, char* pOut);
// The reference cell's text of a raw value of the reference kind: FormatDecimal, FormatSfn or
// FormatTimeStampText in the format.
inline std::size_t FormatReferenceValueText(std::uint32_t nValue, std::int32_t nReferenceKind,
                                            std::int32_t nTimeFormat, char* pOut) {
    switch (nReferenceKind) {
        case REF_MESSAGE_INDEX:
            return FormatDecimal(nValue, pOut);
        case REF_SFN_DIAG:
            return FormatSfn(nValue, pOut);
        default:
            return FormatTimeStampText(nValue, nTimeFormat, pOut);
    }
}
