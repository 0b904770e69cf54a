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

// The three helpers below are inlined whole into FormatDecimal.
// A number below 10 000 in one to four digits at pOut; returns how many.
inline std::size_t WriteUpToFourDigits(std::uint32_t nValue, char* pOut) {
    if (nValue < 100) {
        if (nValue < 10) {
            pOut[0] = static_cast<char>('0' + nValue);
            return 1;
        }
        std::memcpy(pOut, kDigitPairs + 2 * nValue, 2);
        return 2;
    }
    const std::uint32_t nHigh = nValue / 100;
    const std::uint32_t nLow = nValue - nHigh * 100;
    if (nHigh < 10) {
        pOut[0] = static_cast<char>('0' + nHigh);
        std::memcpy(pOut + 1, kDigitPairs + 2 * nLow, 2);
        return 3;
    }
    std::memcpy(pOut, kDigitPairs + 2 * nHigh, 2);
    std::memcpy(pOut + 2, kDigitPairs + 2 * nLow, 2);
    return 4;
}

// A number below 10 000 in exactly four digits at pOut.
inline void WriteFourDigits(std::uint32_t nValue, char* pOut) {
    const std::uint32_t nHigh = nValue / 100;
    std::memcpy(pOut, kDigitPairs + 2 * nHigh, 2);
    std::memcpy(pOut + 2, kDigitPairs + 2 * (nValue - nHigh * 100), 2);
}

// A number of 32 bits in decimal at pOut (room for ten digits); returns how many. Only the
// first division is of the whole number: the groups of four digits split independently.
inline std::size_t WriteDecimal32(std::uint32_t nValue, char* pOut) {
    if (nValue < 10000) {
        return WriteUpToFourDigits(nValue, pOut);
    }
    if (nValue < 100000000) {
        const std::uint32_t nHigh = nValue / 10000;
        const std::size_t n = WriteUpToFourDigits(nHigh, pOut);
        WriteFourDigits(nValue - nHigh * 10000, pOut + n);
        return n + 4;
    }
    const std::uint32_t nHigh = nValue / 100000000;  // 1 to 42
    const std::uint32_t nLow = nValue - nHigh * 100000000;
    const std::size_t n = WriteUpToFourDigits(nHigh, pOut);
    const std::uint32_t nMiddle = nLow / 10000;
    WriteFourDigits(nMiddle, pOut + n);
    WriteFourDigits(nLow - nMiddle * 10000, pOut + n + 4);
    return n + 8;
}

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

// Writes nValue in decimal with at least nMinDigits digits (leading zeros). A number of 32
// bits is divided by 100 more cheaply as one.
template <typename TUnsigned>
std::size_t WriteDecimal(TUnsigned nValue, unsigned nMinDigits, char* pOut) {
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
        const TUnsigned nPair = nValue % 100;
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

// "ddd." for every number below 1000: three digits and a point, stored in one go.
constexpr std::array<std::array<char, 4>, 1000> kThreeDigitsAndPoint = [] {
    std::array<std::array<char, 4>, 1000> texts{};
    for (std::size_t n = 0; n < texts.size(); ++n) {
        texts[n] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                    static_cast<char>('0' + n % 10), '.'};
    }
    return texts;
}();

// The text "minutes:seconds." of the second a clock's last time on this thread lay in, and
// where that second starts: a log's times come in order and most lie in the same second as
// the one before, which then needs no division of the whole time. It starts as the first
// second, whose text it holds.
struct CClockSecond {
    std::uint64_t nStart = 0;
    std::uint32_t nTextLength = 6;
    char text[16] = {'0', '0', ':', '0', '0', '.'};
};
// One for each clock format, so that a thread converting with several formats keeps each.
constinit thread_local CClockSecond t_fastSecond;
constinit thread_local CClockSecond t_slowSecond;
constinit thread_local CClockSecond t_marroqSecond;

// Makes second the one nTime lies in (nPerSecond units a second) and returns how far into
// it nTime is.
std::uint64_t EnterSecond(std::uint64_t nTime, std::uint64_t nPerSecond, CClockSecond& second) {
    const std::uint64_t nSeconds = nTime / nPerSecond;
    const std::uint64_t nMinutes = nSeconds / 60;
    const std::uint32_t nSecond = static_cast<std::uint32_t>(nSeconds - nMinutes * 60);
    char* p = second.text;
    if (nMinutes < 100) {
        std::memcpy(p, kDigitPairs + 2 * nMinutes, 2);
        p += 2;
    } else {
        p += WriteDecimal(nMinutes, 2, p);  // at most 2184 minutes: the text stays in 16 bytes
    }
    *p++ = ':';
    std::memcpy(p, kDigitPairs + 2 * nSecond, 2);
    p[2] = '.';
    p += 3;
    second.nTextLength = static_cast<std::uint32_t>(p - second.text);
    second.nStart = nSeconds * nPerSecond;
    return nTime - second.nStart;
}

// The second's text, then milliseconds.microseconds[.tenths] of nIntoSecond, a time into the
// second in tenths of a microsecond (bTenths) or in microseconds; pOut has room for 32 bytes.
[[gnu::always_inline]] inline std::size_t WriteTimeInSecond(std::uint64_t nIntoSecond, bool bTenths,
                                                            const CClockSecond& second,
                                                            char* pOut) {
    std::memcpy(pOut, second.text, sizeof second.text);
    char* p = pOut + second.nTextLength;
    // What is left of the second fits 32 bits. The milliseconds and the microseconds, each
    // with the point after it (without tenths the last point lies past the text).
    const std::uint32_t nFraction = static_cast<std::uint32_t>(nIntoSecond);
    const std::uint32_t nPerMillisecond = bTenths ? 10000 : 1000;
    const std::uint32_t nMilliseconds = nFraction / nPerMillisecond;
    const std::uint32_t nRest = nFraction - nMilliseconds * nPerMillisecond;
    const std::uint32_t nMicroseconds = bTenths ? nRest / 10 : nRest;
    std::memcpy(p, kThreeDigitsAndPoint[nMilliseconds].data(), 4);
    std::memcpy(p + 4, kThreeDigitsAndPoint[nMicroseconds].data(), 4);
    if (bTenths) {
        p[8] = static_cast<char>('0' + (nRest - nMicroseconds * 10));
        p += 9;
    } else {
        p += 7;
    }
    return static_cast<std::size_t>(p - pOut);
}

// WriteClockText for a time outside the second it keeps: out of line, so that the usual
// case stays short.
template <bool bTenths>
[[gnu::noinline]] std::size_t WriteClockTextInNewSecond(std::uint64_t nTime, CClockSecond& second,
                                                        char* pOut) {
    const std::uint64_t nIntoSecond = EnterSecond(nTime, bTenths ? 10000000 : 1000000, second);
    return WriteTimeInSecond(nIntoSecond, bTenths, second, pOut);
}

// minutes:seconds.milliseconds.microseconds[.tenths] from a time in tenths of a microsecond
// (bTenths) or in microseconds; pOut has room for 32 bytes.
// Inlined where it is used, so that each clock format gets its own, with bTenths known.
template <bool bTenths>
[[gnu::always_inline]] inline std::size_t WriteClockText(std::uint64_t nTime, CClockSecond& second,
                                                         char* pOut) {
    // Before the second's start the difference wraps and is as far off as past its end.
    const std::uint64_t nIntoSecond = nTime - second.nStart;
    if (nIntoSecond >= (bTenths ? 10000000u : 1000000u)) [[unlikely]] {
        return WriteClockTextInNewSecond<bTenths>(nTime, second, pOut);
    }
    return WriteTimeInSecond(nIntoSecond, bTenths, second, pOut);
}

}  // namespace

std::size_t FormatDecimal(std::uint64_t nValue, char* pOut) {
    // Most values fit 32 bits.
    return nValue <= 0xFFFFFFFFu ? WriteDecimal32(static_cast<std::uint32_t>(nValue), pOut)
                                 : WriteDecimal(nValue, 1, pOut);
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
            return WriteClockText<true>(t * 10000000 / 3250000, t_fastSecond, pOut);
        case 1:  // TS_TESSALY_SLOW: 32,768 counts per second, shown to the microsecond
            return WriteClockText<false>((t * 1000000) >> 15, t_slowSecond, pOut);
        case 2:  // TS_MARROQ: 3,686 counts per millisecond, rounded to the nearest tenth
            return WriteClockText<true>((t * 10000 + 1843) / 3686, t_marroqSecond, pOut);
        default:  // TS_TICKS and unknown formats: the raw count
            return FormatDecimal(nCount, pOut);
    }
}
