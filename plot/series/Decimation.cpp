#include "plot/series/Decimation.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Columns of at most this many points are read directly: cheaper than the pyramid's query.
constexpr std::size_t kScanLimit = 64;

// The column of x in [x0, x1] cut into nColumns.
struct CColumnScale {
    CColumnScale(double x0, double x1, std::size_t nColumns)
        : m_x0(x0),
          m_scale(x1 > x0 ? static_cast<double>(nColumns) / (x1 - x0) : 0.0),
          m_nLast(nColumns - 1) {}
    std::size_t operator()(double x) const {
        const double column = (x - m_x0) * m_scale;
        if (column <= 0) {
            return 0;
        }
        const auto n = static_cast<std::size_t>(column);
        return n > m_nLast ? m_nLast : n;
    }
    double m_x0;
    double m_scale;
    std::size_t m_nLast;
};

// Appends the extreme points of one column in series order.
void EmitColumn(const CPlotSeries& series, std::size_t nMin, std::size_t nMax,
                std::vector<CPlotPoint>& points) {
    const std::size_t nFirst = std::min(nMin, nMax);
    const std::size_t nSecond = std::max(nMin, nMax);
    points.push_back({series.m_x[nFirst], series.m_y[nFirst]});
    if (nSecond != nFirst) {
        points.push_back({series.m_x[nSecond], series.m_y[nSecond]});
    }
}

// The points of a sorted series within [x0, x1], [nBegin, nEnd), and the point before them,
// so that the line enters the view from its left edge.
void BeginVisible(const CPlotSeries& series, double x0, double x1, std::size_t& nBegin,
                  std::size_t& nEnd, std::vector<CPlotPoint>& points) {
    const std::vector<double>& xs = series.m_x;
    nBegin = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x0) - xs.begin());
    nEnd = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x1) - xs.begin());
    if (nBegin > 0) {
        points.push_back({xs[nBegin - 1], series.m_y[nBegin - 1]});
    }
}

// The point after the visible ones, so that the line leaves the view at its right edge.
void EndVisible(const CPlotSeries& series, std::size_t nEnd, std::vector<CPlotPoint>& points) {
    if (nEnd < series.m_x.size()) {
        points.push_back({series.m_x[nEnd], series.m_y[nEnd]});
    }
}

void DecimateSorted(const CPlotSeries& series, double x0, double x1, std::size_t nColumns,
                    std::vector<CPlotPoint>& points) {
    const std::vector<double>& xs = series.m_x;
    const std::vector<double>& ys = series.m_y;
    std::size_t nBegin = 0;
    std::size_t nEnd = 0;
    BeginVisible(series, x0, x1, nBegin, nEnd, points);
    const CColumnScale column(x0, x1, nColumns);
    std::size_t nColumn = kNone;
    std::size_t nMin = kNone;
    std::size_t nMax = kNone;
    for (std::size_t i = nBegin; i < nEnd; ++i) {
        const std::size_t nThis = column(xs[i]);
        if (nThis != nColumn) {
            if (nColumn != kNone) {
                EmitColumn(series, nMin, nMax, points);
            }
            nColumn = nThis;
            nMin = nMax = i;
            continue;
        }
        if (ys[i] < ys[nMin]) {
            nMin = i;
        } else if (ys[i] > ys[nMax]) {
            nMax = i;
        }
    }
    if (nColumn != kNone) {
        EmitColumn(series, nMin, nMax, points);
    }
    EndVisible(series, nEnd, points);
}

// The same points as DecimateSorted, each column's extremes from the pyramid: a search for
// the column's end and a pyramid query per column that has points.
void DecimateWithPyramid(const CPlotSeries& series, double x0, double x1, std::size_t nColumns,
                         std::vector<CPlotPoint>& points) {
    const std::vector<double>& xs = series.m_x;
    const std::vector<double>& ys = series.m_y;
    std::size_t nBegin = 0;
    std::size_t nEnd = 0;
    BeginVisible(series, x0, x1, nBegin, nEnd, points);
    const CColumnScale column(x0, x1, nColumns);
    for (std::size_t i = nBegin; i < nEnd;) {
        const std::size_t nColumn = column(xs[i]);
        // The column's end: galloping from its first point, then a binary search in the
        // last step, so that the reads stay near the column.
        auto inColumn = [&](double x) { return column(x) <= nColumn; };
        std::size_t nStep = 1;
        while (i + nStep < nEnd && inColumn(xs[i + nStep])) {
            nStep *= 2;
        }
        const auto first = xs.begin() + static_cast<std::ptrdiff_t>(i + nStep / 2);
        const auto last = xs.begin() + static_cast<std::ptrdiff_t>(std::min(i + nStep, nEnd));
        const std::size_t nColumnEnd =
            static_cast<std::size_t>(std::partition_point(first, last, inColumn) - xs.begin());
        std::size_t nMin = i;
        std::size_t nMax = i;
        if (nColumnEnd - i <= kScanLimit) {
            for (std::size_t j = i + 1; j < nColumnEnd; ++j) {
                if (ys[j] < ys[nMin]) {
                    nMin = j;
                } else if (ys[j] > ys[nMax]) {
                    nMax = j;
                }
            }
        } else {
            series.m_pyramid.Find(ys, i, nColumnEnd, nMin, nMax);
        }
        EmitColumn(series, nMin, nMax, points);
        i = nColumnEnd;
    }
    EndVisible(series, nEnd, points);
}

void DecimateUnsorted(const CPlotSeries& series, double x0, double x1, std::size_t nColumns,
                      std::vector<CPlotPoint>& points) {
    const std::vector<double>& xs = series.m_x;
    const std::vector<double>& ys = series.m_y;
    std::vector<std::size_t> mins(nColumns, kNone);
    std::vector<std::size_t> maxs(nColumns, kNone);
    const CColumnScale column(x0, x1, nColumns);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (xs[i] < x0 || xs[i] > x1) {
            continue;
        }
        const std::size_t c = column(xs[i]);
        if (mins[c] == kNone) {
            mins[c] = maxs[c] = i;
        } else if (ys[i] < ys[mins[c]]) {
            mins[c] = i;
        } else if (ys[i] > ys[maxs[c]]) {
            maxs[c] = i;
        }
    }
    for (std::size_t c = 0; c < nColumns; ++c) {
        if (mins[c] != kNone) {
            EmitColumn(series, mins[c], maxs[c], points);
        }
    }
}

}  // namespace

void DecimateMinMax(const CPlotSeries& series, double x0, double x1, std::size_t nColumns,
                    std::vector<CPlotPoint>& points) {
    points.clear();
    if (series.m_x.empty() || nColumns == 0 || x1 < x0) {
        return;
    }
    if (series.m_bSortedX && series.m_pyramid.IsBuiltFor(series.m_y)) {
        DecimateWithPyramid(series, x0, x1, nColumns, points);
    } else if (series.m_bSortedX) {
        DecimateSorted(series, x0, x1, nColumns, points);
    } else {
        DecimateUnsorted(series, x0, x1, nColumns, points);
    }
}
