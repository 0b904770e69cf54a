// Min/max decimation: the points of a series that a plot nColumns pixels wide needs to look
// exactly like the full series. The range [x0, x1] is cut into nColumns equal columns; of
// the points in each column only the first point with the column's smallest y and the first
// with its largest y are kept (one point when they are the same), in the order they have in
// the series. For a series whose x never decreases, the nearest point on each side outside
// the range is kept too, so that its line runs on to the plot's edges.
//
// At most 2 x nColumns + 2 points come out whatever the size of the series. A series with
// sorted x and its pyramid built (CPlotSeries::Finish) costs O(nColumns x log n); with sorted
// x alone, two binary searches and one pass over the points within the range; another
// series one pass over all its points.
#pragma once

#include <cstddef>
#include <vector>

#include "plot/series/PlotSeries.h"

struct CPlotPoint {
    double x;
    double y;
};

void DecimateMinMax(const CPlotSeries& series, double x0, double x1, std::size_t nColumns,
                    std::vector<CPlotPoint>& points);
