// The numeric reference columns agree with the reference texts: seconds are the text's
// minutes, seconds and fractions read as one number.
#include <gtest/gtest.h>

#include <string>

#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"
#include "engine/ReferenceText.h"

namespace {

// Formats the same time stamp count in two ways, as a plain number of seconds and as a clock text,
// and turns the clock text back into seconds so that the two can be compared digit by digit as
// strings. Fixed values stand beside that comparison, since two formatters that are wrong in the
// same way would still agree. A second test takes pairs of reference kind and time format and
// checks that the column names and the column texts match in number and content.
std::string Seconds(std::uint32_t nCount, std::int32_t nFormat) {
    char text[kNumericReferenceTextSize];
    return std::string(text, FormatTimeStampSeconds(nCount, nFormat, text));
}

// minutes:seconds.mmm.uuu[.t] read as seconds, with as many decimals as the text shows.
std::string SecondsOfText(std::uint32_t nCount, std::int32_t nFormat) {
    char text[kReferenceTextSize];
    std::string strText(text, FormatTimeStampText(nCount, nFormat, text));
    std::size_t nColon = strText.find(':');
    unsigned long long nMinutes = std::stoull(strText.substr(0, nColon));
    std::string strRest = strText.substr(nColon + 1);  // ss.mmm.uuu[.t]
    unsigned long long nWhole = nMinutes * 60 + std::stoull(strRest.substr(0, 2));
    std::string strFraction = strRest.substr(3, 3) + strRest.substr(7, 3);
    if (strRest.size() > 10) {
        strFraction += strRest.substr(11, 1);
    }
    return std::to_string(nWhole) + "." + strFraction;
}

TEST(NumericReference, SecondsAreTheTextsValue) {
    for (std::int32_t nFormat : {TS_TESSALY_FAST, TS_TESSALY_SLOW, TS_MARROQ}) {
        for (std::uint32_t nCount :
             {0u, 1u, 2u, 1843u, 3686u, 32768u, 3250000u, 123456789u, 195000000u, 4294967295u}) {
            EXPECT_EQ(Seconds(nCount, nFormat), SecondsOfText(nCount, nFormat))
                << nFormat << " " << nCount;
        }
    }
    EXPECT_EQ(Seconds(3250000 * 62 + 1625000, TS_TESSALY_FAST), "62.5000000");
    EXPECT_EQ(Seconds(1, TS_TESSALY_SLOW), "0.000030");
    EXPECT_EQ(Seconds(4294967295u, TS_TICKS), "4294967295");
    EXPECT_DOUBLE_EQ(GetTimeStampSeconds(32768 * 3, TS_TESSALY_SLOW), 3.0);
    // The count is 1165.210877645 seconds, so the expected double is the value of the seven
    // decimals shown and not the full quotient.
    EXPECT_DOUBLE_EQ(GetTimeStampSeconds(4294967295u, TS_MARROQ), 1165.2108776);
}

TEST(NumericReference, ColumnsNameTheClock) {
    struct {
        std::int32_t nKind;
        std::int32_t nFormat;
        std::vector<std::string> names;
        std::uint32_t nValue;
        std::vector<std::string> texts;
    } cases[] = {
        {REF_MESSAGE_INDEX, TS_TESSALY_FAST, {"Message Index"}, 4294967295u, {"4294967295"}},
        {REF_SFN_DIAG, TS_TESSALY_FAST, {"SFN"}, 0xFFFF, {"65535"}},
        {REF_UE_TIME_STAMP,
         TS_TESSALY_SLOW,
         {"UE Time Stamp (Slow) count", "UE Time Stamp (Slow) seconds"},
         32768,
         {"32768", "1.000000"}},
        {REF_UE_TIME_STAMP, TS_TICKS, {"UE Time Stamp (Ticks) count"}, 7, {"7"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetNumericReferenceNames(c.nKind, c.nFormat), c.names);
        char texts[2][kNumericReferenceTextSize];
        std::size_t lengths[2];
        std::size_t n = FormatNumericReference(c.nValue, c.nKind, c.nFormat, texts, lengths);
        std::vector<std::string> got;
        // Entries from n on were never written, so the loop must stop at the returned count.
        for (std::size_t i = 0; i < n; ++i) {
            got.emplace_back(texts[i], lengths[i]);
        }
        EXPECT_EQ(got, c.texts);
    }
}

}  // namespace
