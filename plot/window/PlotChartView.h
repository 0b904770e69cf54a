// The view of a plot chart: the wheel zooms the x axis around the cursor, dragging with the
// left button pans, and the keys do both ("+"/"-" zoom in and out, Left/Right pan by a tenth,
// Home shows the full range). The values of the series at the x under the cursor (each
// series' nearest point) are told as the signal cursorText.
#pragma once

#include <QChartView>
#include <QString>

class CPlotChart;

class CPlotChartView : public QChartView {
    Q_OBJECT

  public:
    explicit CPlotChartView(CPlotChart* pChart, QWidget* pParent = nullptr);

    CPlotChart* GetPlotChart() const { return m_pChart; }
    // The text of the values at the chart's x (for the cursor).
    QString GetValuesText(double x) const;

  signals:
    void cursorText(const QString& text);

  protected:
    void wheelEvent(QWheelEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

  private:
    double ChartX(const QPointF& viewPoint) const;

    CPlotChart* m_pChart;
    bool m_bPanning = false;
    double m_panStartX = 0;
    double m_panStartMin = 0;
    double m_panStartMax = 0;
    double m_panPixelScale = 0;
};
