// Min/max decimation against the raw values: every column's smallest and largest value
// survives, nothing is invented, the count stays near two per column, and the line runs on
// to the edges of a zoomed range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "plot/series/Decimation.h"
#include "plot/series/MinMaxPyramid.h"

namespace {

// Generates seeded random series and checks their decimated points against extremes recomputed
// from the raw values. RandomSeries supplies x values that are either sorted with repeats or
// scattered, and rounds y so that ties occur; ExpectExtremesKept decimates a series and judges the
// output by the columns of ColumnOf. For sorted data the points from the plain pass are also
// compared one by one with those from a copy on which Finish() was called. The remaining tests
// hold the pyramid alone against the standard algorithms and try edge neighbours, constant values
// and empty input on small fixed series.
CPlotSeries RandomSeries(std::size_t nPoints, bool bSorted, unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::uniform_real_distribution<double> value(-140.0, -40.0);
    std::uniform_int_distribution<int> step(0, 3);  // repeated x values included
    std::uniform_real_distribution<double> anywhere(0.0, 1000.0);
    CPlotSeries series;
    double x = 0;
    for (std::size_t i = 0; i < nPoints; ++i) {
        x = bSorted ? x + step(random) : anywhere(random);
        series.Append(x, std::round(value(random)));
    }
    return series;
}

// The column of x as the decimation cuts the range.
std::size_t ColumnOf(double x, double x0, double x1, std::size_t nColumns) {
    const double column = (x - x0) * (static_cast<double>(nColumns) / (x1 - x0));
    // This test comes before the cast because converting a negative double to an unsigned type is
    // undefined.
    if (column <= 0) {
        return 0;
    }
    // The right edge belongs to the last column: with 10 columns over 0 to 100, x = 25 gives 2.5
    // and column 2, while x = 100 gives 10 and is held at 9.
    return std::min(nColumns - 1, static_cast<std::size_t>(column));
}

// Works out each column's extremes twice, from the raw series and from the decimated points, and
// requires both to agree. A failed ASSERT leaves only this helper, so the calling test goes on.
void ExpectExtremesKept(const CPlotSeries& series, double x0, double x1, std::size_t nColumns) {
    std::vector<CPlotPoint> points;
    DecimateMinMax(series, x0, x1, nColumns, points);
    // Every point out is a raw point.
    std::set<std::pair<double, double>> raw;
    for (std::size_t i = 0; i < series.GetSize(); ++i) {
        raw.insert({series.m_x[i], series.m_y[i]});
    }
    // The pair is looked up as a whole, so an x joined to the y of another point fails even if
    // both values occur in the series.
    for (const CPlotPoint& point : points) {
        ASSERT_TRUE(raw.count({point.x, point.y})) << point.x << ", " << point.y;
    }
    // Two points per column, plus one neighbour beyond each edge of the range: at most 1602 for
    // 800 columns.
    EXPECT_LE(points.size(), 2 * nColumns + 2);
    // Per column, the raw minimum and maximum are among the points of that column.
    std::vector<double> rawMin(nColumns, INFINITY);
    std::vector<double> rawMax(nColumns, -INFINITY);
    for (std::size_t i = 0; i < series.GetSize(); ++i) {
        if (series.m_x[i] >= x0 && series.m_x[i] <= x1) {
            const std::size_t c = ColumnOf(series.m_x[i], x0, x1, nColumns);
            rawMin[c] = std::min(rawMin[c], series.m_y[i]);
            rawMax[c] = std::max(rawMax[c], series.m_y[i]);
        }
    }
    std::vector<double> drawnMin(nColumns, INFINITY);
    std::vector<double> drawnMax(nColumns, -INFINITY);
    for (const CPlotPoint& point : points) {
        // Neighbours beyond the edges must be left out here: ColumnOf would clamp them into the
        // first or last column and distort its extremes.
        if (point.x >= x0 && point.x <= x1) {
            const std::size_t c = ColumnOf(point.x, x0, x1, nColumns);
            drawnMin[c] = std::min(drawnMin[c], point.y);
            drawnMax[c] = std::max(drawnMax[c], point.y);
        }
    }
    for (std::size_t c = 0; c < nColumns; ++c) {
        ASSERT_EQ(drawnMin[c], rawMin[c]) << "column " << c;
        ASSERT_EQ(drawnMax[c], rawMax[c]) << "column " << c;
    }
    // Points come in x order for a sorted series.
    if (series.m_bSortedX) {
        // The strict comparison lets points with equal x follow each other, as a column's two
        // extremes may.
        EXPECT_TRUE(
            std::is_sorted(points.begin(), points.end(),
                           [](const CPlotPoint& a, const CPlotPoint& b) { return a.x < b.x; }));
    }
}

TEST(Decimation, KeepsEveryColumnsMinimumAndMaximum) {
    struct CCase {
        std::size_t nPoints;
        bool bSorted;
        std::size_t nColumns;
        bool bZoomed;
    };
    const CCase cases[] = {
        {200000, true, 800, false},   // many points per column
        {200000, true, 800, true},    // a zoomed range inside the series
        {500, true, 800, false},      // fewer points than columns
        {100000, false, 640, false},  // x not sorted (SFN wraps, a clock restarts)
        {100000, false, 640, true},  {1, true, 10, false},
    };
    unsigned nSeed = 1;
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.nPoints << " points, sorted " << c.bSorted << ", zoomed " << c.bZoomed);
        const CPlotSeries series = RandomSeries(c.nPoints, c.bSorted, nSeed++);
        double x0 = *std::min_element(series.m_x.begin(), series.m_x.end());
        double x1 = *std::max_element(series.m_x.begin(), series.m_x.end());
        // The one-point series has no width, and ColumnOf would divide by zero; widening the range
        // puts its point in column 0.
        if (x1 == x0) {
            x1 = x0 + 1;
        }
        if (c.bZoomed) {
            const double span = x1 - x0;
            // x1 is computed from the x0 already moved, so the range covers 37% to 42% of the
            // span: for a span of 1000 starting at 0, x from 370 to 420.
            x0 += span * 0.37;
            x1 = x0 + span * 0.05;
        }
        ExpectExtremesKept(series, x0, x1, c.nColumns);
        if (c.bSorted) {
            // The pyramid gives the very same points as the pass over the range.
            std::vector<CPlotPoint> scanned;
            DecimateMinMax(series, x0, x1, c.nColumns, scanned);
            // The pyramid is built on a copy, which leaves the original series as it was for the
            // comparison.
            CPlotSeries withPyramid = series;
            withPyramid.Finish();
            // Checked before the results are compared, since equal points alone would not show
            // that a pyramid was there to use.
            ASSERT_TRUE(withPyramid.m_pyramid.IsBuiltFor(withPyramid.m_y));
            ExpectExtremesKept(withPyramid, x0, x1, c.nColumns);
            std::vector<CPlotPoint> fromPyramid;
            DecimateMinMax(withPyramid, x0, x1, c.nColumns, fromPyramid);
            ASSERT_EQ(fromPyramid.size(), scanned.size());
            for (std::size_t i = 0; i < scanned.size(); ++i) {
                ASSERT_EQ(fromPyramid[i].x, scanned[i].x) << i;
                ASSERT_EQ(fromPyramid[i].y, scanned[i].y) << i;
            }
        }
    }
}

// Values from 0 to 20 repeat often in the larger arrays, so returning a later one of several equal
// extremes fails. The sizes up to 4097 lie on or next to powers of sixteen, and the 300 runs per
// size start with the whole array.
TEST(MinMaxPyramid, FindsTheFirstExtremesOfAnyRun) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 20);  // many ties
    for (std::size_t nSize : {1u, 15u, 16u, 17u, 256u, 4097u, 70000u}) {
        std::vector<double> ys(nSize);
        for (double& y : ys) {
            y = value(random);
        }
        CMinMaxPyramid pyramid;
        pyramid.Build(ys);
        std::uniform_int_distribution<std::size_t> position(0, nSize - 1);
        for (int n = 0; n < 300; ++n) {
            std::size_t nBegin = position(random);
            std::size_t nEnd = position(random) + 1;
            if (n == 0) {
                nBegin = 0;
                nEnd = nSize;
            }
            // Draws in the wrong order are swapped, so 9 and 5 become [5, 9). Equal draws become a
            // run of one element, 5 and 5 giving [4, 5); nEnd is at least 1, so the subtraction
            // cannot wrap.
            if (nBegin >= nEnd) {
                std::swap(nBegin, nEnd);
                nBegin = nBegin == nEnd ? nEnd - 1 : nBegin;
                if (nBegin >= nEnd) {
                    continue;
                }
            }
            std::size_t nMin = 0;
            std::size_t nMax = 0;
            pyramid.Find(ys, nBegin, nEnd, nMin, nMax);
            const auto first = ys.begin() + static_cast<std::ptrdiff_t>(nBegin);
            const auto last = ys.begin() + static_cast<std::ptrdiff_t>(nEnd);
            // min_element and max_element both return the first of equal values. Subtracting
            // ys.begin() rather than first gives an index into the whole array, which is what Find
            // must report.
            ASSERT_EQ(nMin, static_cast<std::size_t>(std::min_element(first, last) - ys.begin()))
                << nSize << " [" << nBegin << ", " << nEnd << ")";
            ASSERT_EQ(nMax, static_cast<std::size_t>(std::max_element(first, last) - ys.begin()))
                << nSize << " [" << nBegin << ", " << nEnd << ")";
        }
    }
}

TEST(Decimation, ZoomedSortedSeriesRunsOnToBothEdges) {
    CPlotSeries series;
    for (int i = 0; i < 100; ++i) {
        series.Append(i, i % 7);
    }
    std::vector<CPlotPoint> points;
    // Both limits fall between samples: x from 41 to 60 lies inside, so the expected ends 40 and
    // 61 can only be the neighbours outside.
    DecimateMinMax(series, 40.5, 60.5, 10, points);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front().x, 40.0);  // the nearest point before the range
    EXPECT_EQ(points.back().x, 61.0);   // and after it
}

TEST(Decimation, ConstantColumnGivesOnePointAndEmptyInputGivesNone) {
    CPlotSeries series;
    for (int i = 0; i < 1000; ++i) {
        series.Append(i, 5.0);
    }
    std::vector<CPlotPoint> points;
    // With all values equal, the first point is both minimum and maximum, and it must come out
    // once, not twice.
    DecimateMinMax(series, 0, 999, 1, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 0.0);

    // The vector still holds the point from the call above, so finding it empty also shows that
    // the output is cleared when there is no input.
    DecimateMinMax(CPlotSeries(), 0, 1, 100, points);
    EXPECT_TRUE(points.empty());
    // Zero columns must give no points even though the series has data.
    DecimateMinMax(series, 0, 999, 0, points);
    EXPECT_TRUE(points.empty());
}

}  // namespace
