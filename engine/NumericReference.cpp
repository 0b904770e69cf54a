/*
 * Turns a 32-bit reference value into numeric columns: their names, their texts, and the time in
 * seconds as a double. Names and texts are chosen separately but by the same tests of reference
 * kind and clock, so a change to one needs the same change in the other. Both forms of the seconds
 * start from one scaled integer, which keeps them in agreement.
 */
#include "engine/NumericReference.h"

#include <cstring>

#include "engine/ReferenceKind.h"
#include "engine/ReferenceText.h"

namespace {

// The time in units of 10^-nDecimals seconds, as the reference texts compute it.
std::uint64_t ScaledTime(std::uint32_t nCount, std::int32_t nTimeFormat, unsigned& nDecimals) {
    const std::uint64_t t = nCount;
    switch (nTimeFormat) {
        case TS_TESSALY_FAST:
            nDecimals = 7;
            // Multiplying first keeps the fraction, and 64 bits hold the product of any 32-bit
            // count. A count of 3250000 gives 10000000, which is 1.0000000 seconds.
            return t * 10000000 / 3250000;
        case TS_TESSALY_SLOW:
            nDecimals = 6;
            return (t * 1000000) >> 15;
        case TS_MARROQ:
            nDecimals = 7;
            // Adding half the divisor rounds to nearest: a count of 1 gives 11843 / 3686 = 3,
            // where plain division would give 2.
            return (t * 10000 + 1843) / 3686;
        default:
            nDecimals = 0;
            return t;
    }
}

}  // namespace

const char* GetClockName(std::int32_t nTimeFormat) {
    switch (nTimeFormat) {
        case TS_TESSALY_FAST:
            return "Fast";
        case TS_TESSALY_SLOW:
            return "Slow";
        case TS_MARROQ:
            return "Marroq";
        default:
            return "Ticks";
    }
}

bool ClockHasSeconds(std::int32_t nTimeFormat) {
    return nTimeFormat == TS_TESSALY_FAST || nTimeFormat == TS_TESSALY_SLOW ||
           nTimeFormat == TS_MARROQ;
}

std::vector<std::string> GetNumericReferenceNames(std::int32_t nReferenceKind,
                                                  std::int32_t nTimeFormat) {
    if (nReferenceKind == REF_MESSAGE_INDEX) {
        return {"Message Index"};
    }
    if (nReferenceKind == REF_SFN_DIAG) {
        return {"SFN"};
    }
    std::string strStem = std::string("UE Time Stamp (") + GetClockName(nTimeFormat) + ")";
    std::vector<std::string> names{strStem + " count"};
    if (ClockHasSeconds(nTimeFormat)) {
        names.push_back(strStem + " seconds");
    }
    return names;
}

// The caller must provide two texts and two lengths for a clock with seconds; the count returned
// equals the number of names from GetNumericReferenceNames.
std::size_t FormatNumericReference(std::uint32_t nValue, std::int32_t nReferenceKind,
                                   std::int32_t nTimeFormat,
                                   char (*texts)[kNumericReferenceTextSize],
                                   std::size_t* pLengths) {
    pLengths[0] = FormatDecimal(nValue, texts[0]);
    if (nReferenceKind == REF_MESSAGE_INDEX || nReferenceKind == REF_SFN_DIAG ||
        !ClockHasSeconds(nTimeFormat)) {
        return 1;
    }
    pLengths[1] = FormatTimeStampSeconds(nValue, nTimeFormat, texts[1]);
    return 2;
}

double GetTimeStampSeconds(std::uint32_t nCount, std::int32_t nTimeFormat) {
    unsigned nDecimals = 0;
    const std::uint64_t nScaled = ScaledTime(nCount, nTimeFormat, nDecimals);
    double dDivisor = 1;
    for (unsigned i = 0; i < nDecimals; ++i) {
        dDivisor *= 10;
    }
    return static_cast<double>(nScaled) / dDivisor;
}

std::size_t FormatTimeStampSeconds(std::uint32_t nCount, std::int32_t nTimeFormat, char* pOut) {
    unsigned nDecimals = 0;
    const std::uint64_t nScaled = ScaledTime(nCount, nTimeFormat, nDecimals);
    char digits[kReferenceTextSize];
    std::size_t n = FormatDecimal(nScaled, digits);
    if (nDecimals == 0) {
        std::memcpy(pOut, digits, n);
        return n;
    }
    // At least one digit before the point: pad with leading zeros.
    char padded[kReferenceTextSize + 8];
    // A count of 1 on the TS_MARROQ clock scales to "3"; seven zeros make it "00000003", and the
    // point after the first digit gives "0.0000003".
    const std::size_t nPad = n <= nDecimals ? nDecimals + 1 - n : 0;
    std::memset(padded, '0', nPad);
    std::memcpy(padded + nPad, digits, n);
    const std::size_t nTotal = n + nPad;
    const std::size_t nWhole = nTotal - nDecimals;
    char* p = pOut;
    std::memcpy(p, padded, nWhole);
    p += nWhole;
    *p++ = '.';
    std::memcpy(p, padded + nWhole, nDecimals);
    p += nDecimals;
    // No terminating zero is added after the decimals, so the text ends where this length says.
    return static_cast<std::size_t>(p - pOut);
}
