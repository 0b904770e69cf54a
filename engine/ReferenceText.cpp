#include "engine/ReferenceText.h"

#include <array>
#include <bit>
#include <cstring>

#include "engine/ReferenceKind.h"
#include "platform/HexDigits.h"

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of nValue, with no loop: the bit length times log10(2) is
// the count or one less.
unsigned CountDigits(std::uint64_t nValue) {
    static constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
        std::array<std::uint64_t, 20> powers{};
        std::uint64_t nPower = 1;
        for (std::uint64_t& n : powers) {
            n = nPower;
            nPower *= 10;  // wraps after the last, unused
        }
        return powers;
    }();
    const std::uint64_t nAtLeastOne = nValue | 1;
    const unsigned nGuess = static_cast<unsigned>(std::bit_width(nAtLeastOne)) * 1233 >> 12;
    return nGuess + (nAtLeastOne >= kPowersOfTen[nGuess] ? 1 : 0);
}

// Writes nValue in decimal with at least nMinDigits digits (leading zeros).
std::size_t WriteDecimal(std::uint64_t nValue, unsigned nMinDigits, char* pOut) {
    // Most values are small.
    if (nValue < 100 && nMinDigits <= 1) {
        if (nValue < 10) {
            pOut[0] = static_cast<char>('0' + nValue);
            return 1;
        }
        std::memcpy(pOut, kDigitPairs + 2 * nValue, 2);
        return 2;
    }
    const unsigned nDigits = CountDigits(nValue);
    const std::size_t n = nDigits < nMinDigits ? nMinDigits : nDigits;
    // From the last digit back.
    char* p = pOut + n;
    while (nValue >= 100) {
        const std::uint64_t nPair = nValue % 100;
        nValue /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * nPair, 2);
    }
    if (nValue >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * nValue, 2);
    } else {
        *--p = static_cast<char>('0' + nValue);
    }
    while (p > pOut) {
        *--p = '0';
    }
    return n;
}

// Writes a number below 1000 as three digits.
inline char* PutThreeDigits(std::uint32_t nValue, char* p) {
    std::uint32_t nHundreds = nValue / 100;
    *p++ = static_cast<char>('0' + nHundreds);
    std::memcpy(p, kDigitPairs + 2 * (nValue - 100 * nHundreds), 2);
    return p + 2;
}

// minutes:seconds.milliseconds.microseconds[.tenths] from a time in tenths of a microsecond
// (bTenths) or in microseconds.
// Inlined where it is used, so that each clock format gets its own, with bTenths known.
[[gnu::always_inline]] inline std::size_t WriteClockText(std::uint64_t nTime, bool bTenths,
                                                         char* pOut) {
    const std::uint64_t nMicroseconds = bTenths ? nTime / 10 : nTime;
    const std::uint64_t nMinutes = nMicroseconds / 60000000;
    // What is left of the minute fits 32 bits.
    std::uint32_t nRest = static_cast<std::uint32_t>(nMicroseconds - nMinutes * 60000000);
    const std::uint32_t nSeconds = nRest / 1000000;
    nRest -= nSeconds * 1000000;
    const std::uint32_t nMilliseconds = nRest / 1000;
    const std::uint32_t nMicros = nRest - nMilliseconds * 1000;

    char* p = pOut;
    if (nMinutes < 100) {
        std::memcpy(p, kDigitPairs + 2 * nMinutes, 2);
        p += 2;
    } else {
        p += WriteDecimal(nMinutes, 2, p);
    }
    *p++ = ':';
    std::memcpy(p, kDigitPairs + 2 * nSeconds, 2);
    p += 2;
    *p++ = '.';
    p = PutThreeDigits(nMilliseconds, p);
    *p++ = '.';
    p = PutThreeDigits(nMicros, p);
    if (bTenths) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + nTime % 10);
    }
    return static_cast<std::size_t>(p - pOut);
}

}  // namespace

std::size_t FormatDecimal(std::uint64_t nValue, char* pOut) {
    return WriteDecimal(nValue, 1, pOut);
}

std::size_t FormatSfn(std::uint32_t nCounter, char* pOut) {
    char digits[8];
    std::size_t n = 0;
    do {
        digits[n++] = LowerHexDigit(nCounter);
        nCounter >>= 4;
    } while (nCounter != 0);
    while (n < 4) {
        digits[n++] = '0';
    }
    for (std::size_t i = 0; i < n; ++i) {
        pOut[i] = digits[n - 1 - i];
    }
    return n;
}

std::size_t FormatTimeStampText(std::uint32_t nCount, std::int32_t nTimeFormat, char* pOut) {
    const std::uint64_t t = nCount;
    switch (nTimeFormat) {
        case 0:  // TS_TESSALY_FAST: 3,250,000 counts per second, shown to a tenth of a us
            return WriteClockText(t * 10000000 / 3250000, true, pOut);
        case 1:  // TS_TESSALY_SLOW: 32,768 counts per second, shown to the microsecond
            return WriteClockText((t * 1000000) >> 15, false, pOut);
        case 2:  // TS_MARROQ: 3,686 counts per millisecond, rounded to the nearest tenth
            return WriteClockText((t * 10000 + 1843) / 3686, true, pOut);
        default:  // TS_TICKS and unknown formats: the raw count
            return WriteDecimal(t, 1, pOut);
    }
}
