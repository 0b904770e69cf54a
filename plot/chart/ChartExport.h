// Writes a chart to an image file: PNG for a name ending in ".png", SVG for ".svg" (case
// ignored). The chart is drawn at the given size in pixels, on a white background.
#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "plot/series/PlotSeries.h"

class CPlotChart;

// Whether the file name has one of the two extensions.
bool IsChartFileName(const QString& path);
// Draws the chart (its range on show kept) at the size into the file. False with the reason.
bool SaveChart(CPlotChart& chart, const QSize& size, const QString& path, QString& strError);
// A chart of the data over its full range, at the size, into the file (ostrell-plot).
bool SavePlot(std::shared_ptr<const CPlotData> pData, const QSize& size, const QString& path,
              QString& strError);
