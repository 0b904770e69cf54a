#include "plot/chart/PlotChart.h"

#include <QLineSeries>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "plot/series/Decimation.h"

namespace {

constexpr double kMinSpanParts = 1e-9;  // the smallest range on show, of the full range
constexpr double kTicksPerAxis = 8;

// Sets the axis' range with ticks at round numbers (1, 2 or 5 times a power of ten apart),
// about eight of them.
void SetAxisRange(QValueAxis* pAxis, double min, double max) {
    // Fixed ticks while the range changes: dynamic ticks of the old interval over the new
    // range could be millions of items for a moment.
    pAxis->setTickType(QValueAxis::TicksFixed);
    pAxis->setRange(min, max);
    const double span = max - min;
    if (!(span > 0)) {
        return;
    }
    const double raw = span / kTicksPerAxis;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double step = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    const double interval = step * magnitude;
    pAxis->setTickAnchor(std::ceil(min / interval) * interval);
    pAxis->setTickInterval(interval);
    pAxis->setLabelFormat(QStringLiteral("%.10g"));
    pAxis->setTickType(QValueAxis::TicksDynamic);
}

}  // namespace

CPlotChart::CPlotChart() {
    legend()->setVisible(true);
    legend()->setAlignment(Qt::AlignBottom);
    connect(this, &QChart::plotAreaChanged, this, [this](const QRectF&) { OnPlotAreaChanged(); });
    SetData(std::make_shared<CPlotData>());
}

CPlotChart::~CPlotChart() = default;

void CPlotChart::SetData(std::shared_ptr<const CPlotData> pData) {
    removeAllSeries();
    m_lines.clear();
    for (QAbstractAxis* pAxis : axes()) {
        removeAxis(pAxis);
        delete pAxis;
    }
    m_pData = pData ? std::move(pData) : std::make_shared<CPlotData>();
    m_right = AssignRightAxis(*m_pData);
    const bool bRightAxis = std::find(m_right.begin(), m_right.end(), true) != m_right.end();

    m_pXAxis = new QValueAxis(this);
    m_pXAxis->setTitleText(QString::fromStdString(m_pData->m_strXTitle));
    addAxis(m_pXAxis, Qt::AlignBottom);
    m_pLeftAxis = new QValueAxis(this);
    addAxis(m_pLeftAxis, Qt::AlignLeft);
    m_pRightAxis = nullptr;
    if (bRightAxis) {
        m_pRightAxis = new QValueAxis(this);
        addAxis(m_pRightAxis, Qt::AlignRight);
    }
    for (std::size_t i = 0; i < m_pData->m_series.size(); ++i) {
        auto* pLine = new QLineSeries(this);
        QString name = QString::fromStdString(m_pData->m_series[i].m_strName);
        if (m_right[i]) {
            name += QStringLiteral(" (right axis)");
        }
        pLine->setName(name);
        addSeries(pLine);
        // One pixel wide: a column's min/max segment covers no more pixels than it must.
        QPen pen = pLine->pen();
        pen.setWidthF(1.0);
        pLine->setPen(pen);
        pLine->attachAxis(m_pXAxis);
        pLine->attachAxis(m_right[i] ? m_pRightAxis : m_pLeftAxis);
        m_lines.push_back(pLine);
    }
    // The x axis ends at the data's ends (a single x or no data: a range around it).
    const CPlotRange dataX = GetXRange(*m_pData);
    m_fullX = dataX.m_bEmpty || dataX.m_max <= dataX.m_min ? GetShownRange(dataX) : dataX;
    ShowFullRange();
}

void CPlotChart::ShowFullRange() {
    ShowXRange(m_fullX.m_min, m_fullX.m_max);
}

void CPlotChart::ShowXRange(double x0, double x1) {
    if (x1 < x0) {
        std::swap(x0, x1);
    }
    const double minSpan = (m_fullX.m_max - m_fullX.m_min) * kMinSpanParts;
    if (x1 - x0 < minSpan) {
        const double middle = (x0 + x1) / 2;
        x0 = middle - minSpan / 2;
        x1 = middle + minSpan / 2;
    }
    m_shownX.m_min = x0;
    m_shownX.m_max = x1;
    m_shownX.m_bEmpty = false;
    Redraw();
}

void CPlotChart::ZoomX(double x, double factor) {
    const double x0 = x - (x - m_shownX.m_min) * factor;
    const double x1 = x + (m_shownX.m_max - x) * factor;
    ShowXRange(x0, x1);
}

void CPlotChart::PanX(double fraction) {
    const double shift = (m_shownX.m_max - m_shownX.m_min) * fraction;
    ShowXRange(m_shownX.m_min + shift, m_shownX.m_max + shift);
}

void CPlotChart::OnPlotAreaChanged() {
    if (static_cast<int>(plotArea().width()) != m_nDrawnWidth) {
        Redraw();
    }
}

void CPlotChart::Redraw() {
    const int nWidth = std::max(1, static_cast<int>(plotArea().width()));
    m_nDrawnWidth = static_cast<int>(plotArea().width());
    // The points first; then the lines are emptied while the axes change (so that no axis
    // change makes Qt lay out the old points again), and filled once.
    CPlotRange left;
    CPlotRange right;
    std::vector<CPlotPoint> points;
    std::vector<QList<QPointF>> lines(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        DecimateMinMax(m_pData->m_series[i], m_shownX.m_min, m_shownX.m_max,
                       static_cast<std::size_t>(nWidth), points);
        lines[i].reserve(static_cast<qsizetype>(points.size()));
        CPlotRange& range = m_right[i] ? right : left;
        for (const CPlotPoint& point : points) {
            lines[i].append(QPointF(point.x, point.y));
            if (point.x >= m_shownX.m_min && point.x <= m_shownX.m_max) {
                range.Include(point.y);
            }
        }
    }
    for (QLineSeries* pLine : m_lines) {
        pLine->clear();
    }
    SetAxisRange(m_pXAxis, m_shownX.m_min, m_shownX.m_max);
    const CPlotRange shownLeft = GetShownRange(left);
    SetAxisRange(m_pLeftAxis, shownLeft.m_min, shownLeft.m_max);
    if (m_pRightAxis) {
        const CPlotRange shownRight = GetShownRange(right);
        SetAxisRange(m_pRightAxis, shownRight.m_min, shownRight.m_max);
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        m_lines[i]->replace(lines[i]);
    }
}
