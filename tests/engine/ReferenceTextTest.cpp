// The texts of the reference column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ReferenceKind.h"
#include "engine/ReferenceText.h"

namespace {

std::string TimeText(std::uint32_t nCount, std::int32_t nFormat) {
    char text[kReferenceTextSize];
    return std::string(text, FormatTimeStampText(nCount, nFormat, text));
}

struct CTimeCase {
    std::int32_t nFormat;
    std::uint32_t nCount;
    const char* pText;
};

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
        char text[24];
        EXPECT_EQ(std::string(text, FormatDecimal(nValue, text)), pText);
    }
    // Both sides of every power of ten, and of every power of two.
    std::vector<std::uint64_t> values;
    for (std::uint64_t nPower = 1; nPower <= 1000000000000000000u; nPower *= 10) {
        values.insert(values.end(), {nPower - 1, nPower, nPower * 10 - 1});
    }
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
