// The ranges of a plot's axes and which y axis each series uses.
//
// The second y axis: a series whose span (largest minus smallest y; for a constant series
// its magnitude, at least 1) is more than 10 times smaller than the largest span of all
// series goes on the right-hand axis, the others on the left. So a BLER in per cent beside
// a power in dBm share an axis when their spans are alike, and a flag beside a counter do
// not.
#pragma once

#include <vector>

#include "plot/series/PlotSeries.h"

struct CPlotRange {
    double m_min = 0;
    double m_max = 0;
    bool m_bEmpty = true;

    void Include(double value) {
        if (m_bEmpty) {
            m_min = m_max = value;
            m_bEmpty = false;
        } else if (value < m_min) {
            m_min = value;
        } else if (value > m_max) {
            m_max = value;
        }
    }
    void Include(const CPlotRange& other) {
        if (!other.m_bEmpty) {
            Include(other.m_min);
            Include(other.m_max);
        }
    }
};

inline constexpr double kSecondAxisRatio = 10.0;

CPlotRange GetXRange(const CPlotData& data);
CPlotRange GetYRange(const CPlotSeries& series);
// Per series: true for the right-hand axis (see above). Empty series stay on the left.
std::vector<bool> AssignRightAxis(const CPlotData& data);
// The range an axis shows for the data range: the range widened by 5% of its span on each
// side, or by 1 on each side of a single value; [0, 1] for no data.
CPlotRange GetShownRange(const CPlotRange& range);
