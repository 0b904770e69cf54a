// The texts of the reference column.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ReferenceKind.h"
#include "engine/ReferenceText.h"

namespace {

// Checks the formatters that write reference texts into a caller's buffer and return the length.
// Clock texts are held against a table of fixed values and against a second, slower calculation in
// plain integer arithmetic, which makes it possible to try several hundred thousand counts.
// Another test feeds counts in an awkward order, with changing formats and from two threads, to
// show that no text depends on an earlier call. Decimal texts are compared with fixed values and
// with std::to_string.
std::string TimeText(std::uint32_t nCount, std::int32_t nFormat) {
    char text[kReferenceTextSize];
    return std::string(text, FormatTimeStampText(nCount, nFormat, text));
}

struct CTimeCase {
    std::int32_t nFormat;
    std::uint32_t nCount;
    const char* pText;
};

// The last counts show that minutes are not carried into hours: the slow clock ends at 2184
// minutes, so the minutes field can be wider than two digits.
const CTimeCase kTimeCases[] = {
    {TS_TESSALY_FAST, 0, "00:00.000.000.0"},
    {TS_TESSALY_FAST, 1, "00:00.000.000.3"},
    {TS_TESSALY_FAST, 3250000, "00:01.000.000.0"},
    {TS_TESSALY_FAST, 195000000, "01:00.000.000.0"},
    {TS_TESSALY_FAST, 123456789, "00:37.986.704.3"},
    {TS_TESSALY_FAST, 4294967295u, "22:01.528.398.4"},
    {TS_TESSALY_SLOW, 0, "00:00.000.000"},
    {TS_TESSALY_SLOW, 1, "00:00.000.030"},
    {TS_TESSALY_SLOW, 32768, "00:01.000.000"},
    {TS_TESSALY_SLOW, 1966080, "01:00.000.000"},
    {TS_TESSALY_SLOW, 4294967295u, "2184:31.999.969"},
    {TS_MARROQ, 1, "00:00.000.000.3"},
    {TS_MARROQ, 2, "00:00.000.000.5"},
    {TS_MARROQ, 1843, "00:00.000.500.0"},
    {TS_MARROQ, 3686, "00:00.001.000.0"},
    {TS_MARROQ, 4294967295u, "19:25.210.877.6"},
    {TS_TICKS, 0, "0"},
    {TS_TICKS, 4294967295u, "4294967295"},
    {7, 42, "42"},  // an unknown format shows the raw count
};

TEST(ReferenceText, TimeStampFormats) {
    for (const CTimeCase& c : kTimeCases) {
        EXPECT_EQ(TimeText(c.nCount, c.nFormat), c.pText)
            << "format " << c.nFormat << ", count " << c.nCount;
    }
}

// The clock texts by the plain arithmetic of their definition.
std::string ClockTextByDefinition(std::uint32_t nCount, std::int32_t nFormat) {
    // Widened before multiplying: in 32 bits, c * 10000000 would overflow from a count of 430 on.
    const std::uint64_t c = nCount;
    const bool bTenths = nFormat != TS_TESSALY_SLOW;
    // In tenths of a microsecond, or whole microseconds for the slow format. The fast and slow
    // clocks are cut: a count of 1 gives 10000000 / 3250000 = 3 and 1000000 >> 15 = 30. The third
    // is rounded to the nearest tenth by adding half of 3686: a count of 4 gives 41843 / 3686 =
    // 11, where cutting would give 10.
    const std::uint64_t t = nFormat == TS_TESSALY_FAST   ? c * 10000000 / 3250000
                            : nFormat == TS_TESSALY_SLOW ? (c * 1000000) >> 15
                                                         : (c * 10000 + 1843) / 3686;
    const std::uint64_t us = bTenths ? t / 10 : t;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%02llu:%02llu.%03llu.%03llu",
                          static_cast<unsigned long long>(us / 60000000),
                          static_cast<unsigned long long>(us / 1000000 % 60),
                          static_cast<unsigned long long>(us / 1000 % 1000),
                          static_cast<unsigned long long>(us % 1000));
    if (bTenths) {
        // Written from n on, over the terminating zero of the first part.
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%llu",
                           static_cast<unsigned long long>(t % 10));
    }
    return std::string(text, static_cast<std::size_t>(n));
}

TEST(ReferenceText, ClockTextsAreThoseOfTheirDefinition) {
    // Every count of the first seconds, each side of many second and minute boundaries, the
    // last counts, and counts spread over the whole range.
    std::vector<std::uint32_t> counts;
    for (std::uint32_t n = 0; n < 100000; ++n) {
        counts.push_back(n);
    }
    // The counts in one second of each clock. Stepping by 7 seconds, which shares no factor with
    // 60, also meets minute boundaries, the first at s = 120.
    for (std::uint64_t nPerSecond : {3250000u, 32768u, 3686000u}) {
        for (std::uint64_t s = 1; s * nPerSecond < 4294967295u; s += 7) {
            for (std::uint64_t d = 0; d < 3; ++d) {
                counts.push_back(static_cast<std::uint32_t>(s * nPerSecond - d));
                counts.push_back(static_cast<std::uint32_t>(s * nPerSecond + d));
            }
        }
    }
    for (std::uint32_t n = 0; n < 1000; ++n) {
        counts.push_back(4294967295u - n);
    }
    // A fixed start value makes the spread of counts the same in each run. It must not be zero,
    // because the shifts and exclusive ors below would then give zero for ever.
    std::uint64_t nState = 88172645463325252u;
    for (int i = 0; i < 100000; ++i) {
        nState ^= nState << 13;
        nState ^= nState >> 7;
        nState ^= nState << 17;
        counts.push_back(static_cast<std::uint32_t>(nState));
    }
    for (std::int32_t nFormat : {TS_TESSALY_FAST, TS_TESSALY_SLOW, TS_MARROQ}) {
        std::size_t nWrong = 0;
        for (std::uint32_t nCount : counts) {
            const std::string strText = TimeText(nCount, nFormat);
            const std::string strExpected = ClockTextByDefinition(nCount, nFormat);
            // The counter goes up only on a mismatch, and just the first five are printed for a
            // format; the check after the loop reports the total.
            if (strText != strExpected && ++nWrong <= 5) {
                ADD_FAILURE() << "format " << nFormat << ", count " << nCount << ": " << strText
                              << " instead of " << strExpected;
            }
        }
        EXPECT_EQ(nWrong, 0u) << "format " << nFormat;
    }
}

// A clock text keeps nothing of the texts written before it: counts that go back, jump by
// minutes, switch formats from one to the next, or come from another thread at the same time
// give the texts of their definition.
TEST(ReferenceText, ClockTextsDoNotDependOnTheOnesBefore) {
    const std::int32_t kFormats[] = {TS_TESSALY_FAST, TS_TESSALY_SLOW, TS_MARROQ};
    // Within a second, to the next one and back, to its last count and its first, far ahead
    // and back to the start.
    const std::uint32_t kCounts[] = {
        3250000,     3250001,   6499999, 6500000, 3249999,    3250000, 0,         4294967295u,
        4294967294u, 1,         32767,   32768,   65535,      65536,   3686000,   3685999,
        195000000,   194999999, 1966080, 1966079, 2000000000, 5,       2000000000};
    // One format at a time, so that neighbouring calls differ in the count alone; the loops after
    // this one change the format with each call.
    for (std::int32_t nFormat : kFormats) {
        for (std::uint32_t nCount : kCounts) {
            EXPECT_EQ(TimeText(nCount, nFormat), ClockTextByDefinition(nCount, nFormat))
                << "format " << nFormat << ", count " << nCount;
        }
    }
    for (std::uint32_t nCount : kCounts) {
        for (std::int32_t nFormat : kFormats) {
            EXPECT_EQ(TimeText(nCount, nFormat), ClockTextByDefinition(nCount, nFormat))
                << "format " << nFormat << ", count " << nCount << ", formats interleaved";
        }
    }
    // Two threads walk the same counts in opposite directions at once.
    std::vector<std::uint32_t> counts;
    for (std::uint32_t n = 0; n < 400000; ++n) {
        // The largest count is 399999 * 977 = 390799023, which does not overflow and lies a little
        // over 120 seconds into the fast clock, so the walk crosses two minute boundaries.
        counts.push_back(n * 977);
    }
    // One counter for each thread, read after both have been joined, so no lock is needed; the
    // shared counts are only read.
    std::size_t nWrong[2] = {0, 0};
    auto walk = [&counts](bool bBackwards, std::size_t& nWrongTexts) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const std::uint32_t nCount = counts[bBackwards ? counts.size() - 1 - i : i];
            if (TimeText(nCount, TS_TESSALY_FAST) !=
                ClockTextByDefinition(nCount, TS_TESSALY_FAST)) {
                ++nWrongTexts;
            }
        }
    };
    // std::thread copies its arguments, so the counter has to be wrapped in std::ref to reach the
    // lambda's reference parameter.
    std::thread forwards(walk, false, std::ref(nWrong[0]));
    std::thread backwards(walk, true, std::ref(nWrong[1]));
    forwards.join();
    backwards.join();
    EXPECT_EQ(nWrong[0], 0u);
    EXPECT_EQ(nWrong[1], 0u);
}

TEST(ReferenceText, SfnCounterIsFourLowerCaseHexDigits) {
    const std::pair<std::uint32_t, const char*> kCases[] = {
        {0x0000, "0000"}, {0x00AB, "00ab"}, {0x0ABC, "0abc"}, {0xFFFF, "ffff"}};
    for (const auto& [nCounter, pText] : kCases) {
        char text[kReferenceTextSize];
        EXPECT_EQ(std::string(text, FormatSfn(nCounter, text)), pText);
    }
}

TEST(ReferenceText, DecimalIndexes) {
    const std::pair<std::uint64_t, const char*> kCases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {99, "99"},
        {100, "100"},
        {1000, "1000"},
        {4294967295u, "4294967295"},
        {9999999999999999999u, "9999999999999999999"},
        {10000000000000000000u, "10000000000000000000"},
        {18446744073709551615u, "18446744073709551615"}};
    for (const auto& [nValue, pText] : kCases) {
        // The longest 64-bit value has 20 digits.
        char text[24];
        EXPECT_EQ(std::string(text, FormatDecimal(nValue, text)), pText);
    }
    // Both sides of every power of ten, and of every power of two.
    std::vector<std::uint64_t> values;
    // The last round uses 10^18 and adds 10^19 - 1. The step to 10^19 still fits in 64 bits and
    // ends the loop; one more multiplication would overflow.
    for (std::uint64_t nPower = 1; nPower <= 1000000000000000000u; nPower *= 10) {
        values.insert(values.end(), {nPower - 1, nPower, nPower * 10 - 1});
    }
    // Bit 0 gives 0 and 1, bit 63 gives 2^63 - 1 and 2^63; the largest value, 2^64 - 1, is in the
    // fixed cases above.
    for (unsigned nBit = 0; nBit < 64; ++nBit) {
        values.insert(values.end(), {(std::uint64_t{1} << nBit) - 1, std::uint64_t{1} << nBit});
    }
    for (std::uint64_t nValue : values) {
        char text[24];
        EXPECT_EQ(std::string(text, FormatDecimal(nValue, text)), std::to_string(nValue));
    }
}

TEST(ReferenceText, ColumnNames) {
    EXPECT_STREQ(GetReferenceColumnName(REF_MESSAGE_INDEX), "Message Index");
    EXPECT_STREQ(GetReferenceColumnName(REF_UE_TIME_STAMP), "UE Time Stamp");
    EXPECT_STREQ(GetReferenceColumnName(REF_SFN_DIAG), "SFN");
}

}  // namespace
