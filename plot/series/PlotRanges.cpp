/*
 * Measures the extent of the data along x and y, compares the y spans to choose an axis per
 * series, and pads a data range into the one an axis shows.
 */
#include "plot/series/PlotRanges.h"

#include <algorithm>
#include <cmath>

namespace {

double Span(const CPlotRange& range) {
    const double span = range.m_max - range.m_min;
    if (span > 0) {
        return span;
    }
    // A constant series counts with its magnitude: all -97 gives 97 and all 0 gives 1, so the
    // result stays above 0.
    return std::max(1.0, std::fabs(range.m_max));
}

}  // namespace

CPlotRange GetXRange(const CPlotData& data) {
    CPlotRange range;
    for (const CPlotSeries& series : data.m_series) {
        if (series.GetSize() == 0) {
            continue;
        }
        // Sorted x has its extremes at its ends, which saves the scan.
        if (series.m_bSortedX) {
            range.Include(series.m_x.front());
            range.Include(series.m_x.back());
        } else {
            for (double x : series.m_x) {
                range.Include(x);
            }
        }
    }
    return range;
}

CPlotRange GetYRange(const CPlotSeries& series) {
    CPlotRange range;
    for (double y : series.m_y) {
        range.Include(y);
    }
    return range;
}

std::vector<bool> AssignRightAxis(const CPlotData& data) {
    std::vector<double> spans;
    double largest = 0;
    for (const CPlotSeries& series : data.m_series) {
        const CPlotRange range = GetYRange(series);
        spans.push_back(range.m_bEmpty ? 0.0 : Span(range));
        largest = std::max(largest, spans.back());
    }
    std::vector<bool> right;
    for (double span : spans) {
        // The comparison is strict: with a largest span of 50, a span of 5 stays left and 4 goes
        // right. The series with the largest span can't pass it, so it stays on the left.
        right.push_back(span > 0 && span * kSecondAxisRatio < largest);
    }
    return right;
}

CPlotRange GetShownRange(const CPlotRange& range) {
    CPlotRange shown;
    shown.m_bEmpty = false;
    if (range.m_bEmpty) {
        shown.m_min = 0;
        shown.m_max = 1;
        return shown;
    }
    const double span = range.m_max - range.m_min;
    const double margin = span > 0 ? span * 0.05 : 1.0;
    shown.m_min = range.m_min - margin;
    shown.m_max = range.m_max + margin;
    return shown;
}
