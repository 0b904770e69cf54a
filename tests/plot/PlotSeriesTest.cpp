// The numbers read from table fields, the x of a reference, and the axis rules.
#include <gtest/gtest.h>

#include "engine/ReferenceKind.h"
#include "plot/series/PlotRanges.h"
#include "plot/series/PlotValue.h"
#include "plot/series/PlotXAxis.h"

namespace {

// Blanks around a number are accepted, but any other text after it makes the whole field no
// number. "inf" and "nan" are refused too, although the C library's strtod reads them.
TEST(PlotValue, ReadsDecimalAndPrefixedHexadecimalNumbersOnly) {
    struct CCase {
        const char* pszText;
        bool bNumber;
        double value;
    };
    const CCase cases[] = {
        {"-97", true, -97},  {"12.5", true, 12.5},
        {"+3", true, 3},     {" 42 ", true, 42},
        {"1e3", true, 1000}, {"0x1F", true, 31},
        {"0XfF", true, 255}, {"4294967295", true, 4294967295.0},
        {"", false, 0},      {"N/A", false, 0},
        {"12 dB", false, 0}, {"0x", false, 0},
        {"0xZZ", false, 0},  {"1;2;3", false, 0},
        {"inf", false, 0},   {"nan", false, 0},
        {"--1", false, 0},
    };
    for (const CCase& c : cases) {
        double value = -1;
        EXPECT_EQ(ParsePlotValue(c.pszText, value), c.bNumber) << c.pszText;
        // On refused text only the return value is checked; what is left in value is not fixed by
        // this test.
        if (c.bNumber) {
            EXPECT_EQ(value, c.value) << c.pszText;
        }
    }
}

TEST(PlotXAxis, ReferenceAsNumberAndTitle) {
    EXPECT_EQ(GetPlotX(1234, REF_MESSAGE_INDEX, TS_TESSALY_SLOW), 1234.0);
    EXPECT_EQ(GetPlotX(0x3ff, REF_SFN_DIAG, TS_TESSALY_SLOW), 1023.0);
    // The slow clock counts 32768 units a second: 62 full seconds plus 16384 units, which is half
    // a second, give 62.5.
    EXPECT_DOUBLE_EQ(GetPlotX(32768 * 62 + 16384, REF_UE_TIME_STAMP, TS_TESSALY_SLOW), 62.5);
    // The fast clock counts 3250000 units a second, so this is exactly one second.
    EXPECT_DOUBLE_EQ(GetPlotX(3250000, REF_UE_TIME_STAMP, TS_TESSALY_FAST), 1.0);
    // Ticks have no conversion to seconds: the count is the x, and the title below says "count".
    EXPECT_EQ(GetPlotX(77, REF_UE_TIME_STAMP, TS_TICKS), 77.0);
    EXPECT_EQ(GetPlotXTitle(REF_MESSAGE_INDEX, 0), "Message Index");
    EXPECT_EQ(GetPlotXTitle(REF_SFN_DIAG, 0), "SFN");
    EXPECT_EQ(GetPlotXTitle(REF_UE_TIME_STAMP, TS_MARROQ), "UE Time Stamp (Marroq) seconds");
    EXPECT_EQ(GetPlotXTitle(REF_UE_TIME_STAMP, TS_TICKS), "UE Time Stamp (Ticks) count");
}

// Gives the values the x 0, 1, 2 and so on: {3, -2, 8} becomes (0, 3), (1, -2), (2, 8).
CPlotSeries Series(std::initializer_list<double> ys) {
    CPlotSeries series;
    double x = 0;
    for (double y : ys) {
        series.Append(x++, y);
    }
    return series;
}

// The rule compares spans, not values: a series goes right when the largest span is more than ten
// times its own. Spans of 100 and 10 share the left axis, 1000 and 1 do not. A constant series has
// span 0 and goes right beside a counter, while a series without points stays left.
TEST(PlotRanges, SecondAxisForSeriesTenTimesSmallerInSpan) {
    struct CCase {
        const char* pszWhat;
        std::vector<CPlotSeries> series;
        std::vector<bool> right;
    };
    const std::vector<CCase> cases = {
        {"alike spans share the left axis",
         {Series({-120, -60}), Series({-20, 0})},
         {false, false}},
        {"exactly ten times smaller stays left",
         {Series({0, 100}), Series({0, 10})},
         {false, false}},
        {"more than ten times smaller goes right",
         {Series({0, 1000}), Series({0, 1})},
         {false, true}},
        {"the largest stays left whatever its place",
         {Series({0, 0.5}), Series({0, 5000})},
         {true, false}},
        {"a constant flag beside a counter",
         {Series({1, 1, 1}), Series({0, 40000})},
         {true, false}},
        {"an empty series stays left", {CPlotSeries(), Series({0, 1})}, {false, false}},
        {"one series", {Series({0, 1e9})}, {false}},
    };
    for (const CCase& c : cases) {
        CPlotData data;
        data.m_series = c.series;
        EXPECT_EQ(AssignRightAxis(data), c.right) << c.pszWhat;
    }
}

TEST(PlotRanges, DataRangesAndShownRanges) {
    CPlotData data;
    data.m_series.push_back(Series({3, -2, 8}));  // x 0..2
    // The x values are out of order, so the range must come from all points, not from the first
    // and last, which would give 5 and 2.
    CPlotSeries unsorted;
    unsorted.Append(5, 1);
    unsorted.Append(-4, 1);
    unsorted.Append(2, 1);
    data.m_series.push_back(unsorted);
    const CPlotRange x = GetXRange(data);
    EXPECT_EQ(x.m_min, -4.0);
    EXPECT_EQ(x.m_max, 5.0);
    const CPlotRange y = GetYRange(data.m_series[0]);
    EXPECT_EQ(y.m_min, -2.0);
    EXPECT_EQ(y.m_max, 8.0);
    // The shown range adds a twentieth of the span on each side: the span is 10, so -2 to 8
    // becomes -2.5 to 8.5.
    const CPlotRange shown = GetShownRange(y);
    EXPECT_DOUBLE_EQ(shown.m_min, -2.5);
    EXPECT_DOUBLE_EQ(shown.m_max, 8.5);
    // A single value has no span to take a margin from, so it gets 1 on each side.
    const CPlotRange single = GetShownRange(GetYRange(Series({7})));
    EXPECT_EQ(single.m_min, 6.0);
    EXPECT_EQ(single.m_max, 8.0);
    // A range that has included nothing is shown as 0 to 1, so an axis never gets an empty range.
    const CPlotRange none = GetShownRange(CPlotRange());
    EXPECT_EQ(none.m_min, 0.0);
    EXPECT_EQ(none.m_max, 1.0);
}

}  // namespace
