// ostrell-plot-bench: how long a plot takes to redraw after a zoom or pan, on a series of
// many points, and (with --log) how long and how much memory the series of a real log take.
//
//     ostrell-plot-bench [--points 20000000] [--width 1600] [--height 900]
//                        [--log LOG [--app-dir DIR] [--param NAME]...]
//
// Without --log the series is synthetic (x the message index, y a random walk). Each
// figure is the median of several runs. "decimate" is the min/max decimation alone;
// "redraw" is the decimation, the update of the Qt Charts line and the painting of the whole
// chart into an image of the given size (what a zoom costs the window, on the offscreen
// platform).
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "decoder/MessageDecoder.h"
#include "engine/ConversionJob.h"
#include "engine/OutcomeWaiter.h"
#include "plot/chart/PlotChart.h"
#include "plot/series/Decimation.h"
#include "plot/series/PlotSeriesSink.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the callable nRuns times, sorts the times and takes the element at nRuns / 2: index 3 of 7
// runs, the fourth smallest, so one slow outlier does not shift the figure. An even count would
// give the upper of the two middle values. nRuns must be at least 1, because the index is read
// without a check.
template <typename F>
double MedianMilliseconds(int nRuns, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(Milliseconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// On Linux ru_maxrss is in KiB and is the high-water mark of the whole process. It does not fall
// when memory is freed, so each printed peak includes what came before it.
long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::shared_ptr<CPlotData> SyntheticData(std::size_t nPoints) {
    auto pData = std::make_shared<CPlotData>();
    pData->m_strXTitle = "Message Index";
    pData->m_series.resize(1);
    CPlotSeries& series = pData->m_series[0];
    series.m_strName = "RSRP";
    series.m_x.reserve(nPoints);
    series.m_y.reserve(nPoints);
    // The fixed seed makes the generator repeat its sequence, so two runs of one build with the
    // same point count plot the same walk.
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int> step(-2, 2);
    double y = -90;
    for (std::size_t i = 0; i < nPoints; ++i) {
        // The clamp pins the walk at its bounds: from -43 after a step of 2 at -45, y becomes -44,
        // and the next step starts there.
        y = std::clamp(y + step(random), -140.0, -44.0);
        series.Append(static_cast<double>(i), y);
    }
    series.Finish();
    return pData;
}

// The series of the log through the engine and the plot's sink.
std::shared_ptr<CPlotData> LogData(const std::string& strLog,
                                   const std::vector<std::string>& names) {
    std::string strError;
    if (!LoadSharedDictionary(GetAppFolder(), strError)) {
        std::fprintf(stderr, "ostrell-plot-bench: %s\n", strError.c_str());
        return nullptr;
    }
    CViewer viewer;
    viewer.GetCurrentLog().SetPath(strLog);
    CConversionJob job(&viewer);
    // The first catalogue entry with the name wins. The break keeps each requested name to at most
    // one parameter, which the size check below depends on.
    for (const std::string& strName : names) {
        for (const auto& pParam : CParamCatalog::Instance().GetExportParams()) {
            if (pParam->m_strParameterName == strName) {
                // The job's list owns its elements, so it gets a copy and the catalogue keeps its
                // own object.
                job.m_selectedParams.push_back(std::make_unique<CExportParam>(*pParam));
                break;
            }
        }
    }
    // Fewer parameters than names means that some name matched nothing. A name given twice is
    // added twice and still passes.
    if (job.m_selectedParams.size() != names.size()) {
        std::fprintf(stderr, "ostrell-plot-bench: a parameter is not in the catalogue\n");
        return nullptr;
    }
    CPlotSeriesSink sink;
    COutcomeWaiter waiter;
    // Observer and sink are set before the start, so that the worker has both from its first
    // message on.
    job.SetObserver(&waiter);
    job.SetOutputSink(&sink);
    // The clock starts after the dictionary load and the name search. The printed time covers the
    // conversion, taking the data from the sink and counting the points.
    const auto start = Clock::now();
    job.m_stopEvent.ResetEvent();
    job.StartConversion();
    const ConversionResult nResult = waiter.Wait();
    // The worker is joined before the sink is read and on the failure path too, because waiter and
    // sink are locals that it must not outlive.
    job.JoinWorker();
    if (nResult != CONVERT_OK) {
        std::fprintf(stderr, "ostrell-plot-bench: the log could not be read\n");
        return nullptr;
    }
    auto pData = std::make_shared<CPlotData>(sink.TakeData());
    std::size_t nPoints = 0;
    for (const CPlotSeries& series : pData->m_series) {
        nPoints += series.GetSize();
    }
    std::printf("series of the log: %zu series, %zu points in %.0f ms, peak memory %ld MiB\n",
                pData->m_series.size(), nPoints, Milliseconds(start), PeakKiB() / 1024);
    return pData;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plot redraw and series benchmark", "ostrell-plot-bench"};
    std::size_t nPoints = 20000000;
    int nWidth = 1600;
    int nHeight = 900;
    std::string strLog;
    std::string strAppFolder;
    // Used only when --param is absent: CLI11 replaces the contents of the vector with the names
    // given.
    std::vector<std::string> names{"RSRP Index"};
    app.add_option("--points", nPoints, "Points of the synthetic series");
    app.add_option("--width", nWidth, "Chart width in pixels");
    app.add_option("--height", nHeight, "Chart height in pixels");
    app.add_option("--log", strLog, "Plot this log's parameters instead of a synthetic series");
    app.add_option("--app-dir", strAppFolder, "Application folder (with --log)");
    app.add_option("--param", names, "Parameter name of the catalogue (with --log)");
    // The macro returns from main by itself on a parse error and for --help.
    CLI11_PARSE(app, argc, argv);
    // Has to come before LogData, which loads the dictionary from GetAppFolder().
    if (!strAppFolder.empty()) {
        SetAppFolder(strAppFolder);
    }

    // Qt chooses its platform plugin while QApplication is constructed, so the variable must be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A count of 1 shows Qt the program name alone and keeps the options above from it.
    // QApplication holds a reference to the count, so the variable must live as long as the
    // application.
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);

    const auto start = Clock::now();
    std::shared_ptr<CPlotData> pData =
        strLog.empty() ? SyntheticData(nPoints) : LogData(strLog, names);
    // front() and back() below need at least one point. With several series only the first is
    // checked, and it alone sets the zoom ranges and the decimation figures.
    if (!pData || pData->m_series.empty() || pData->m_series[0].GetSize() == 0) {
        return 1;
    }
    if (strLog.empty()) {
        // The multiplication binds tighter than the shift: 20000000 points * 16 bytes = 320000000
        // bytes, and >> 20 gives 305 MiB.
        std::printf("synthetic series: %zu points in %.0f ms, %zu MiB of points\n", nPoints,
                    Milliseconds(start), nPoints * 2 * sizeof(double) >> 20);
    }
    const CPlotSeries& series = pData->m_series[0];
    const double x0 = series.m_x.front();
    const double span = series.m_x.back() - x0;

    // The view takes ownership of the chart, so there is no delete.
    auto* pChart = new CPlotChart;
    QChartView view(pChart);
    view.resize(nWidth, nHeight);
    view.show();
    QApplication::processEvents();
    pChart->SetData(pData);
    QApplication::processEvents();
    QImage image(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    // Read after the events of showing and of SetData are processed, since the axes and their
    // labels take room from the plot area and it is narrower than the image.
    const std::size_t nColumns = static_cast<std::size_t>(pChart->plotArea().width());
    std::printf("chart %d x %d, plot area %zu columns\n", nWidth, nHeight, nColumns);

    struct CRange {
        const char* pszName;
        double from;
        double parts;
    };
    // Start and width are fractions of the x span. With 20000000 synthetic points the span is
    // 19999999, so "1/10000" runs from 9999999.5 to about 10001999.5 and holds 2000 points.
    const CRange ranges[] = {
        {"full range", 0, 1}, {"half", 0.25, 0.5}, {"1/100", 0.5, 0.01}, {"1/10000", 0.5, 0.0001}};
    std::vector<CPlotPoint> points;
    for (const CRange& range : ranges) {
        const double a = x0 + span * range.from;
        const double b = a + span * range.parts;
        const double decimate =
            MedianMilliseconds(7, [&] { DecimateMinMax(series, a, b, nColumns, points); });
        const std::size_t nDrawn = points.size();
        // The painter is local to the lambda, so its destructor ends the painting before the clock
        // is read.
        const double redraw = MedianMilliseconds(7, [&] {
            pChart->ShowXRange(a, b);
            image.fill(Qt::white);
            QPainter painter(&image);
            view.render(&painter);
        });
        // The same range without painting; the gap to the redraw figure is roughly the cost of
        // filling and painting the image.
        const double update = MedianMilliseconds(7, [&] { pChart->ShowXRange(a, b); });
        std::printf(
            "%-10s  %9zu points drawn of %zu   decimate %7.2f ms   lines and axes %7.2f ms"
            "   redraw %7.2f ms\n",
            range.pszName, nDrawn, series.GetSize(), decimate, update, redraw);
    }
    // Panning by a tenth, the way the arrow keys do.
    pChart->ShowXRange(x0, x0 + span * 0.5);
    // The pans add up, as the range is not reset between runs. With steps of a tenth of the shown
    // half, nine runs move it by 0.45 of the span, from 0..0.5 to 0.45..0.95, still inside the
    // series.
    const double pan = MedianMilliseconds(9, [&] {
        pChart->PanX(0.1);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.render(&painter);
    });
    std::printf("pan by 1/10 of half the range: redraw %.2f ms\n", pan);
    std::printf("peak memory %ld MiB\n", PeakKiB() / 1024);
    return 0;
}
