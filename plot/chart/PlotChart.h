// The chart of a plot (Qt Charts): one line series per series of the data with a legend, the
// x axis titled after the reference, a left y axis and, when series differ in scale
// (plot/series/PlotRanges.h), a right one. Only the decimated points of the x range on show
// are handed to Qt: at most about two per pixel column of the plot area per series,
// recomputed whenever the range or the plot area's width changes.
//
// The y axes fit the points within the x range on show. The plot window and ostrell-plot
// draw this same chart.
#pragma once

#include <QChart>
#include <memory>
#include <vector>

#include "plot/series/PlotRanges.h"
#include "plot/series/PlotSeries.h"

class QLineSeries;
class QValueAxis;

class CPlotChart : public QChart {
    Q_OBJECT

  public:
    CPlotChart();
    ~CPlotChart() override;

    // Shows the data over its full x range (an empty data: an empty chart).
    void SetData(std::shared_ptr<const CPlotData> pData);
    const CPlotData* GetData() const { return m_pData.get(); }

    // The x range on show; the full range after SetData.
    void ShowXRange(double x0, double x1);
    void ShowFullRange();
    const CPlotRange& GetShownXRange() const { return m_shownX; }
    const CPlotRange& GetFullXRange() const { return m_fullX; }

    // Zooms around x by factor (below 1 zooms in), and moves by a part of the range on show.
    void ZoomX(double x, double factor);
    void PanX(double fraction);

    QValueAxis* GetXAxis() const { return m_pXAxis; }
    QValueAxis* GetLeftAxis() const { return m_pLeftAxis; }
    // Null when every series shares the left axis.
    QValueAxis* GetRightAxis() const { return m_pRightAxis; }
    const std::vector<QLineSeries*>& GetLines() const { return m_lines; }
    // Whether series i uses the right-hand axis.
    bool IsOnRightAxis(std::size_t i) const { return i < m_right.size() && m_right[i]; }

    // Recomputes the points on show for the current plot area.
    void Redraw();

  private:
    void OnPlotAreaChanged();

    std::shared_ptr<const CPlotData> m_pData;
    CPlotRange m_fullX;
    CPlotRange m_shownX;
    std::vector<bool> m_right;
    std::vector<QLineSeries*> m_lines;
    QValueAxis* m_pXAxis = nullptr;
    QValueAxis* m_pLeftAxis = nullptr;
    QValueAxis* m_pRightAxis = nullptr;
    int m_nDrawnWidth = -1;
};
