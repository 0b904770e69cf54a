// The data of a plot: one series per column of the table (the reference column excepted),
// each the full list of its points in table order, and the title of the x axis.
//
// Memory: a point is two doubles (16 bytes), so 20 million points of one series take 320 MB,
// and the min/max pyramid of a series with sorted x 1.6 bytes more per point.
// Doubles keep every value exactly as its text gave it, so that the decimation's minima and
// maxima are the raw values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/series/MinMaxPyramid.h"

struct CPlotSeries {
    std::string m_strName;
    std::vector<double> m_x;
    std::vector<double> m_y;
    // Whether x never decreases along the series (message index, a clock that did not wrap).
    bool m_bSortedX = true;
    // Fields of the column whose text is not a number (they are not drawn).
    std::uint64_t m_nSkipped = 0;

    // The min/max pyramid of y (built by Finish for a series with sorted x), which lets the
    // decimation find each pixel column's extremes in O(log n).
    CMinMaxPyramid m_pyramid;

    std::size_t GetSize() const { return m_x.size(); }
    // The last point has been appended: builds the pyramid when x is sorted.
    void Finish() {
        if (m_bSortedX) {
            m_pyramid.Build(m_y);
        } else {
            m_pyramid.Clear();
        }
    }
    void Append(double x, double y) {
        if (!m_x.empty() && x < m_x.back()) {
            m_bSortedX = false;
        }
        m_x.push_back(x);
        m_y.push_back(y);
    }
};

struct CPlotData {
    std::string m_strXTitle;
    std::vector<CPlotSeries> m_series;
};
