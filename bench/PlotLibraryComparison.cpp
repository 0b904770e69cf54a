// ostrell-plot-library-comparison [points] [series]: the redraw after a zoom to half the
// range drawn by Qt Charts (the project's CPlotChart) and by QCustomPlot, from the same
// min/max decimation, and by QCustomPlot from all the raw points with its own adaptive
// sampling; each the median of 7 runs, painting a 1600 x 900 chart into an image on the
// offscreen platform. Built only where QCustomPlot's Qt 6 library is installed
// (libqcustomplot-dev); the project itself does not need it (docs/plot.md).
#include <qcustomplot.h>

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "plot/chart/PlotChart.h"
#include "plot/series/Decimation.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sorts the times and returns the middle one, index 3 for the 7 runs used here. nRuns must not be
// 0.
template <typename F>
double MedianMilliseconds(int nRuns, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);
    const int nWidth = 1600;
    const int nHeight = 900;
    const std::size_t nPoints = argc > 1 ? std::stoul(argv[1]) : 20000000;
    const int nSeries = argc > 2 ? std::stoi(argv[2]) : 1;

    auto pData = std::make_shared<CPlotData>();
    pData->m_strXTitle = "Message Index";
    // One generator serves every series, so each continues the sequence where the last stopped and
    // the walks differ, while a repeated run of the same build draws the same ones.
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int> step(-2, 2);
    for (int s = 0; s < nSeries; ++s) {
        CPlotSeries series;
        series.m_strName = "series " + std::to_string(s + 1);
        series.m_x.reserve(nPoints);
        series.m_y.reserve(nPoints);
        double y = -90 + s;
        for (std::size_t i = 0; i < nPoints; ++i) {
            y = std::clamp(y + step(random), -140.0, -44.0);
            series.Append(static_cast<double>(i), y);
        }
        series.Finish();
        pData->m_series.push_back(std::move(series));
    }
    QImage image(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    // x is the point index, so the last x is nPoints - 1. For 20000000 points the zoom runs from
    // 4999999.75 to 14999999.25, the middle half.
    const double x0 = static_cast<double>(nPoints - 1) * 0.25;
    const double x1 = static_cast<double>(nPoints - 1) * 0.75;

    auto* pChart = new CPlotChart;
    QChartView view(pChart);
    view.resize(nWidth, nHeight);
    view.show();
    QApplication::processEvents();
    pChart->SetData(pData);
    QApplication::processEvents();
    const double qtCharts = MedianMilliseconds(7, [&] {
        pChart->ShowXRange(x0, x1);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.render(&painter);
    });
    // Taken from the Qt Charts plot area and used for QCustomPlot as well, so that the column
    // count of the decimation does not differ between the libraries.
    const auto nColumns = static_cast<std::size_t>(pChart->plotArea().width());

    QCustomPlot plot;
    plot.resize(nWidth, nHeight);
    plot.show();
    QApplication::processEvents();
    plot.legend->setVisible(true);
    // Switches antialiasing off for every QCustomPlot element; smoothed lines would cost more time
    // to paint.
    plot.setNotAntialiasedElements(QCP::aeAll);
    for (int s = 0; s < nSeries; ++s) {
        // The plot owns the graph that addGraph returns. Graphs are added in series order, so
        // graph(s) below belongs to series s.
        plot.addGraph()->setAdaptiveSampling(true);
    }
    std::vector<CPlotPoint> points;
    // Decimating and copying into Qt vectors are inside the timed part, because with this approach
    // each zoom has to repeat both.
    const double customDecimated = MedianMilliseconds(7, [&] {
        for (int s = 0; s < nSeries; ++s) {
            DecimateMinMax(pData->m_series[static_cast<std::size_t>(s)], x0, x1, nColumns, points);
            QVector<double> xs;
            QVector<double> ys;
            for (const CPlotPoint& point : points) {
                xs.push_back(point.x);
                ys.push_back(point.y);
            }
            // The last argument tells QCustomPlot that the keys are already sorted and spares it a
            // sort; it holds only while the points come in ascending x.
            plot.graph(s)->setData(xs, ys, true);
        }
        plot.xAxis->setRange(x0, x1);
        // Fits the y axis to the data in the graphs, which at this point is just the decimated
        // range set above.
        plot.yAxis->rescale();
        // An immediate refresh repaints the widget within the call; a queued one could fall
        // outside the measured time.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        image.fill(Qt::white);
        QPainter painter(&image);
        plot.render(&painter);
    });
    // The raw points are loaded once, outside the timing: the graphs then hold the whole series,
    // and a zoom needs nothing but a new x range.
    for (int s = 0; s < nSeries; ++s) {
        const CPlotSeries& series = pData->m_series[static_cast<std::size_t>(s)];
        plot.graph(s)->setData(QVector<double>(series.m_x.begin(), series.m_x.end()),
                               QVector<double>(series.m_y.begin(), series.m_y.end()), true);
    }
    // The y axis is left alone here and keeps the range from the last decimated run.
    const double customRaw = MedianMilliseconds(7, [&] {
        plot.xAxis->setRange(x0, x1);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        image.fill(Qt::white);
        QPainter painter(&image);
        plot.render(&painter);
    });
    std::printf(
        "%zu points x %d series, zoom to half, redraw: Qt Charts + min/max decimation "
        "%.1f ms; QCustomPlot + min/max decimation %.1f ms; QCustomPlot, raw points "
        "%.1f ms\n",
        nPoints, nSeries, qtCharts, customDecimated, customRaw);
    return 0;
}
