/*
 * Turns wheel, mouse and key input into changes of the chart's x range, and the cursor position
 * into a line of text. A view pixel passes through scene and chart coordinates to an axis value,
 * which serves both as the centre of a wheel zoom and as the key looked up in the series. Press,
 * move and release share the m_pan fields, which a drag fills at the press and reads on later
 * moves.
 */
#include "plot/window/PlotChartView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "plot/chart/PlotChart.h"

namespace {

constexpr double kZoomStep = 0.8;  // per wheel notch or key press
constexpr double kPanStep = 0.1;

// The index of the point of the series nearest to x in x.
std::size_t NearestPoint(const CPlotSeries& series, double x) {
    const std::vector<double>& xs = series.m_x;
    // In sorted data the nearest point is the first one not below x or the one before it, and a
    // tie goes to the earlier. With points 1, 2, 4 and x = 3, n is 2 and 3 - 2 <= 4 - 3, so the
    // result is index 1. The series must not be empty, or n - 1 would wrap around.
    if (series.m_bSortedX) {
        auto it = std::lower_bound(xs.begin(), xs.end(), x);
        std::size_t n = static_cast<std::size_t>(it - xs.begin());
        if (n == xs.size()) {
            return n - 1;
        }
        if (n > 0 && x - xs[n - 1] <= xs[n] - x) {
            return n - 1;
        }
        return n;
    }
    // Unsorted data needs the full scan; the strict comparison keeps the first of equally near
    // points.
    std::size_t nBest = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        if (std::fabs(xs[i] - x) < std::fabs(xs[nBest] - x)) {
            nBest = i;
        }
    }
    return nBest;
}

}  // namespace

CPlotChartView::CPlotChartView(CPlotChart* pChart, QWidget* pParent)
    : QChartView(pChart, pParent), m_pChart(pChart) {
    setRenderHint(QPainter::Antialiasing, false);
    // Without tracking, Qt sends moves only while a button is held, and the cursor text would
    // stand still between drags.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

double CPlotChartView::ChartX(const QPointF& viewPoint) const {
    const QPointF scenePoint = mapToScene(viewPoint.toPoint());
    const QPointF chartPoint = m_pChart->mapFromScene(scenePoint);
    return m_pChart->mapToValue(chartPoint).x();
}

QString CPlotChartView::GetValuesText(double x) const {
    const CPlotData* pData = m_pChart->GetData();
    QString text = QStringLiteral("x = %1").arg(x, 0, 'g', 10);
    if (!pData) {
        return text;
    }
    for (const CPlotSeries& series : pData->m_series) {
        if (series.GetSize() == 0) {
            continue;
        }
        const std::size_t n = NearestPoint(series, x);
        text += QStringLiteral("   %1 = %2 (at %3)")
                    .arg(QString::fromStdString(series.m_strName))
                    .arg(series.m_y[n], 0, 'g', 12)
                    .arg(series.m_x[n], 0, 'g', 10);
    }
    return text;
}

void CPlotChartView::wheelEvent(QWheelEvent* pEvent) {
    // A common wheel notch is 120 units. Finer wheels send fractions, which the power handles: two
    // half notches multiply to 0.8, as one whole does. One notch back gives 1 / 0.8 = 1.25 and
    // widens the range.
    const double notches = pEvent->angleDelta().y() / 120.0;
    if (notches != 0) {
        m_pChart->ZoomX(ChartX(pEvent->position()), std::pow(kZoomStep, notches));
    }
    pEvent->accept();
}

void CPlotChartView::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        m_bPanning = true;
        m_panStartX = pEvent->position().x();
        m_panStartMin = m_pChart->GetShownXRange().m_min;
        m_panStartMax = m_pChart->GetShownXRange().m_max;
        // At least one pixel, so that the scale does not divide by zero. A range of 0 to 50 on 500
        // pixels gives 0.1 per pixel; dragging 20 pixels to the right then shifts by -2 and asks
        // for -2 to 48.
        const double width = std::max(1.0, m_pChart->plotArea().width());
        m_panPixelScale = (m_panStartMax - m_panStartMin) / width;
        pEvent->accept();
        return;
    }
    QChartView::mousePressEvent(pEvent);
}

void CPlotChartView::mouseMoveEvent(QMouseEvent* pEvent) {
    if (m_bPanning) {
        // Measured from the press and not from the last move, so rounding does not add up during a
        // long drag.
        const double shift = (m_panStartX - pEvent->position().x()) * m_panPixelScale;
        m_pChart->ShowXRange(m_panStartMin + shift, m_panStartMax + shift);
    }
    emit cursorText(GetValuesText(ChartX(pEvent->position())));
    pEvent->accept();
}

void CPlotChartView::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        m_bPanning = false;
        pEvent->accept();
        return;
    }
    QChartView::mouseReleaseEvent(pEvent);
}

void CPlotChartView::keyPressEvent(QKeyEvent* pEvent) {
    const CPlotRange& shown = m_pChart->GetShownXRange();
    const double middle = (shown.m_min + shown.m_max) / 2;
    switch (pEvent->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_pChart->ZoomX(middle, kZoomStep);
            break;
        case Qt::Key_Minus:
            m_pChart->ZoomX(middle, 1 / kZoomStep);
            break;
        case Qt::Key_Left:
            m_pChart->PanX(-kPanStep);
            break;
        case Qt::Key_Right:
            m_pChart->PanX(kPanStep);
            break;
        case Qt::Key_Home:
            m_pChart->ShowFullRange();
            break;
        default:
            // The base class decides here whether the event is accepted, hence the return before
            // accept().
            QChartView::keyPressEvent(pEvent);
            return;
    }
    pEvent->accept();
}
