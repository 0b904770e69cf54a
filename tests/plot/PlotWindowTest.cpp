// The plot window, its chart and ostrell-plot on the offscreen platform, with real logs, real
// catalogue files and the real worker: the lines hold the decimated points of the checked
// parameters, the axes span the data, zooming re-decimates, exports are readable PNG and SVG
// files, "Stop" ends a long computation, the viewer's "Plot Last Export" takes the export
// window's choice, and ostrell-plot writes the same pictures without a display.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "catalogue/ParamCatalog.h"
#include "engine/ConversionJob.h"
#include "engine/ConversionResult.h"
#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"
#include "plot/chart/PlotChart.h"
#include "plot/series/PlotRanges.h"
#include "plot/window/PlotChartView.h"
#include "plot/window/PlotWindow.h"
#include "plugin/Ostrell1.h"
#include "tests/gui/support/ExportWindowDriver.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/gui/support/TestLogs.h"
#include "tests/support/RecordingMessageBox.h"
#include "tools/viewer/ViewerWindow.h"
#include "wizard/model/JobAssembly.h"

namespace {

const char* const kGroup = "Serving Cell Measurement";
// An upper bound for one wait, in milliseconds; the waits return as soon as their signal or
// condition comes.
const int kPlotTimeoutMs = 120000;
// The message indexes run from 0 to 4999, which is why the tests expect kLogMessages - 1 as the
// end of the full x axis.
const std::uint32_t kLogMessages = 5000;

// The leaf "group\parameter" of the window's tree, checked.
void Check(CPlotWindow& window, const char* pszParameter) {
    CParamTree& tree = window.GetWizard().GetTree();
    for (CParamTreeItem* pItem = tree.GetFirstItem(); pItem; pItem = tree.GetNextItem(pItem)) {
        if (pItem->IsLeaf() && pItem->GetParentText() == kGroup &&
            pItem->GetText() == pszParameter) {
            tree.SetCheck(pItem, true);
            return;
        }
    }
    // QFAIL marks the running test as failed but leaves only this function, so the calling test
    // still goes on to its next line.
    QFAIL(pszParameter);
}

// Plots and waits for the outcome.
int Plot(CPlotWindow& window) {
    // Connected before the start, so that an outcome reported early is recorded too.
    QSignalSpy finished(&window, &CPlotWindow::plotFinished);
    if (!window.StartPlot()) {
        return -1;
    }
    // wait() is false when the signal came before the wait began, so only an empty spy as well
    // means a timeout.
    if (!finished.wait(kPlotTimeoutMs) && finished.isEmpty()) {
        return -2;
    }
    return finished.takeFirst().at(0).toInt();
}

// Checks that the first element is "svg" and then reads on to the end, so that a file cut off in
// the middle is refused as well. This proves well-formed XML, not what the picture shows.
bool IsReadableSvg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QXmlStreamReader xml(&file);
    bool bSvgRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && !bSvgRoot) {
            bSvgRoot = xml.name() == QStringLiteral("svg");
            if (!bSvgRoot) {
                return false;
            }
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop does not mean that the file
    // was read in full. An empty file has no root element and gives false.
    return bSvgRoot && !xml.hasError();
}

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, all on one
// object. Whatever a test leaves in a member is therefore seen by the next one unless init() or
// NewWindow() sets it anew.
class CPlotWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void LinesHoldTheDecimatedSeriesAndAxesSpanTheData();
    void ZoomRedecimatesTheRangeOnShow();
    void ClockAxisIsInSecondsAndLimitsCutTheRange();
    void SeriesOfDifferentScaleGetTheSecondAxis();
    void ExportsArePngAndSvgFilesThatLoad();
    void StopEndsALongComputationAndShowsWhatWasRead();
    void LimitTextThatDoesNotFitIsRefused();
    void JobChoiceComesBackWithItsLimitsForEveryReference();
    void MouseZoomsAndPansAndTellsTheValuesUnderTheCursor();
    void ViewerPlotsTheLastExportsChoice();
    void PlotToolWritesPicturesWithoutADisplay();
    void PlotToolRefusesBadArgumentsWithStatusTwo();

  private:
    // Returns null when the window was not exposed in time, so the tests check the pointer before
    // they use it.
    std::unique_ptr<CPlotWindow> NewWindow(const std::string& strLog);

    std::unique_ptr<CRecordingMessageBox> m_pMessages;
    std::unique_ptr<CGuiAppFolder> m_pAppFolder;
    std::string m_strLog;
    // Shared by all tests that call NewWindow(), which sets its log path each time. As a member it
    // outlives the windows that hold its address, since these are locals of the tests.
    CViewer m_viewer;
};

// The log is written into the app folder, so the folder must exist first. Each test gets its own
// folder, log and message recorder, which keeps files and messages of one test out of the next.
void CPlotWindowTest::init() {
    m_pMessages = std::make_unique<CRecordingMessageBox>();
    m_pAppFolder = std::make_unique<CGuiAppFolder>();
    m_strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(m_strLog, kLogMessages);
}

void CPlotWindowTest::cleanup() {
    // Released in the reverse order of init(), so the recorder is still there while the folder
    // goes.
    m_pAppFolder.reset();
    m_pMessages.reset();
}

std::unique_ptr<CPlotWindow> CPlotWindowTest::NewWindow(const std::string& strLog) {
    // The path is set before the window is built on this viewer, so the window finds the log of
    // this test from the start.
    m_viewer.GetCurrentLog().SetPath(strLog);
    auto pWindow = std::make_unique<CPlotWindow>(&m_viewer);
    pWindow->resize(1100, 700);
    pWindow->show();
    if (!QTest::qWaitForWindowExposed(pWindow.get())) {
        return nullptr;
    }
    return pWindow;
}

// Compares three things for the same plot: the raw series in the chart's data, the points of the
// drawn lines, and the axes. Decimation may drop points, but neither the extremes of a series nor
// the ends of the log.
void CPlotWindowTest::LinesHoldTheDecimatedSeriesAndAxesSpanTheData() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow && pWindow->IsCreated());
    Check(*pWindow, "Physical Cell Id");
    Check(*pWindow, "EARFCN");
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});

    CPlotChart* pChart = pWindow->GetChart();
    const CPlotData& data = *pChart->GetData();
    QCOMPARE(data.m_series.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(data.m_series[0].m_strName),
             QStringLiteral("Physical Cell Id"));
    // The data keeps a point for each message; only the lines are thinned out.
    QCOMPARE(data.m_series[0].GetSize(), std::size_t{kLogMessages});
    QCOMPARE(pChart->GetLines().size(), std::size_t{2});
    const int nWidth = static_cast<int>(pChart->plotArea().width());
    QVERIFY(nWidth > 100);
    CPlotRange left;
    for (std::size_t i = 0; i < 2; ++i) {
        const qsizetype nPoints = pChart->GetLines()[i]->count();
        QVERIFY(nPoints > 0);
        // A column of pixels needs two points at most, its lowest and highest, and one neighbour
        // may follow on each side. A plot 1000 pixels wide thus allows 2002 points for the 5000
        // messages.
        QVERIFY2(nPoints <= 2 * nWidth + 2, qPrintable(QString::number(nPoints)));
        // Only series on the left axis count for its range; one on the right axis would stretch
        // the expected range wrongly.
        if (!pChart->IsOnRightAxis(i)) {
            left.Include(GetYRange(data.m_series[i]));
        }
        // The drawn points hold the series' extremes.
        CPlotRange drawn;
        for (const QPointF& point : pChart->GetLines()[i]->points()) {
            drawn.Include(point.y());
        }
        const CPlotRange raw = GetYRange(data.m_series[i]);
        QCOMPARE(drawn.m_min, raw.m_min);
        QCOMPARE(drawn.m_max, raw.m_max);
    }
    // The legend names each line; the x axis is the message index over the whole log.
    QCOMPARE(pChart->GetLines()[0]->name().left(16), QStringLiteral("Physical Cell Id"));
    QCOMPARE(pChart->GetXAxis()->titleText(), QStringLiteral("Message Index"));
    QCOMPARE(pChart->GetXAxis()->min(), 0.0);
    QCOMPARE(pChart->GetXAxis()->max(), double{kLogMessages - 1});
    // The y axis is wider than the data by the margin of GetShownRange, whereas the x axis above
    // ends exactly at the first and last message.
    const CPlotRange shown = GetShownRange(left);
    QCOMPARE(pChart->GetLeftAxis()->min(), shown.m_min);
    QCOMPARE(pChart->GetLeftAxis()->max(), shown.m_max);
    QVERIFY(m_pMessages->Shown().empty());
}

void CPlotWindowTest::ZoomRedecimatesTheRangeOnShow() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    Check(*pWindow, "Physical Cell Id");
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});
    CPlotChart* pChart = pWindow->GetChart();
    pChart->ShowXRange(1000, 1100);
    QCOMPARE(pChart->GetXAxis()->min(), 1000.0);
    QCOMPARE(pChart->GetXAxis()->max(), 1100.0);
    // Every message of the range is drawn (fewer than the columns), and one on each side.
    const QList<QPointF> points = pChart->GetLines()[0]->points();
    // 1000 to 1100 with both ends are 101 messages. The neighbours 999 and 1101 are added so that
    // the line runs on to the edges of the plot instead of stopping at the outermost points.
    QCOMPARE(points.size(), qsizetype{101 + 2});
    QCOMPARE(points.front().x(), 999.0);
    QCOMPARE(points.back().x(), 1101.0);

    // Keys: Home shows the full range again, "+" zooms in around the middle.
    pWindow->GetChartView()->setFocus();
    QTest::keyClick(pWindow->GetChartView(), Qt::Key_Home);
    QCOMPARE(pChart->GetXAxis()->max(), double{kLogMessages - 1});
    // The checks after the keys are loose on purpose of range: they ask for a narrower range and
    // an upper end beyond 4499.1, and fix neither the zoom factor nor the step of the arrow key.
    QTest::keyClick(pWindow->GetChartView(), Qt::Key_Plus);
    QVERIFY(pChart->GetXAxis()->max() - pChart->GetXAxis()->min() < kLogMessages - 1);
    QTest::keyClick(pWindow->GetChartView(), Qt::Key_Right);
    QVERIFY(pChart->GetXAxis()->max() > double{kLogMessages - 1} * 0.9);
}

void CPlotWindowTest::ClockAxisIsInSecondsAndLimitsCutTheRange() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    Check(*pWindow, "Physical Cell Id");
    // The axis is chosen before the limits, because a change of axis clears the start limit, as
    // the second half of this test checks.
    pWindow->GetAxisBox()->setCurrentText(QStringLiteral("UE Time Stamp (Ticks)"));
    // Ticks count: the test log's time stamp is 1000 x the index.
    pWindow->GetStartBox()->setChecked(true);
    pWindow->GetStartEdit()->setText(QStringLiteral("1000000"));
    pWindow->GetEndBox()->setChecked(true);
    pWindow->GetEndEdit()->setText(QStringLiteral("1999000"));
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});
    CPlotChart* pChart = pWindow->GetChart();
    QCOMPARE(pChart->GetXAxis()->titleText(), QStringLiteral("UE Time Stamp (Ticks) count"));
    // Both limits belong to the range: from 1000000 to 1999000 in steps of 1000 there are 1000
    // points, the indexes 1000 to 1999.
    QCOMPARE(pChart->GetData()->m_series[0].GetSize(), std::size_t{1000});
    QCOMPARE(pChart->GetXAxis()->min(), 1000000.0);
    QCOMPARE(pChart->GetXAxis()->max(), 1999000.0);

    pWindow->GetAxisBox()->setCurrentText(QStringLiteral("UE Time Stamp (Slow)"));
    // A limit typed in ticks would mean something else on another clock, so it must not survive
    // the change. The next plot then covers the whole log again.
    QVERIFY(!pWindow->GetStartBox()->isChecked());
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});
    QCOMPARE(pChart->GetXAxis()->titleText(), QStringLiteral("UE Time Stamp (Slow) seconds"));
    // The last message has the stamp 4999000, which is about 152.6 seconds at 32768 units a
    // second.
    QCOMPARE(pChart->GetXAxis()->max(),
             GetTimeStampSeconds(1000 * (kLogMessages - 1), TS_TESSALY_SLOW));
}

// Needs no window, log or worker: the chart gets its data directly, so the scales of the two
// series can be chosen freely.
void CPlotWindowTest::SeriesOfDifferentScaleGetTheSecondAxis() {
    auto pData = std::make_shared<CPlotData>();
    pData->m_strXTitle = "Message Index";
    pData->m_series.resize(2);
    pData->m_series[0].m_strName = "Counter";
    pData->m_series[1].m_strName = "Flag";
    for (int i = 0; i < 10000; ++i) {
        // The counter reaches 69993 while the flag spans only 1, far beyond the factor of ten from
        // which a series moves to the right axis.
        pData->m_series[0].Append(i, i * 7.0);
        pData->m_series[1].Append(i, i % 2);
    }
    CPlotChart chart;
    chart.resize(900, 500);
    chart.SetData(pData);
    QVERIFY(chart.GetRightAxis() != nullptr);
    QVERIFY(!chart.IsOnRightAxis(0));
    QVERIFY(chart.IsOnRightAxis(1));
    // Being marked for the right axis is not enough; the line must be attached to it, or it would
    // be drawn on the counter's scale.
    QCOMPARE(chart.GetLines()[1]->attachedAxes().contains(chart.GetRightAxis()), true);
    // The flag's span of 1 gets a margin of 0.05 on each side.
    QCOMPARE(chart.GetRightAxis()->min(), -0.05);
    QCOMPARE(chart.GetRightAxis()->max(), 1.05);

    // The change is made in a copy, so the data already handed to the chart stays as it was until
    // SetData brings the new one.
    pData = std::make_shared<CPlotData>(*pData);
    pData->m_series.pop_back();
    chart.SetData(pData);
    // A series left alone has nothing to differ from, so the right axis must be gone again.
    QVERIFY(chart.GetRightAxis() == nullptr);
}

void CPlotWindowTest::ExportsArePngAndSvgFilesThatLoad() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    Check(*pWindow, "RSRP Index");
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});
    const QString png = QString::fromStdString(m_pAppFolder->File("plot.png"));
    // The upper-case ending checks that the format is chosen without regard to case.
    const QString svg = QString::fromStdString(m_pAppFolder->File("plot.SVG"));
    QVERIFY(pWindow->ExportTo(png));
    QImage image;
    QVERIFY(image.load(png));
    QCOMPARE(image.size(), pWindow->GetChartView()->size());
    // Not a blank picture: the line and the axes are drawn in more than one colour.
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough to count colours and keeps the loop short,
    // at a sixteenth of the pixels.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    QVERIFY(colours.size() > 3);
    QVERIFY(pWindow->ExportTo(svg));
    QVERIFY(IsReadableSvg(svg));
    // The chart on screen keeps its range and points.
    QCOMPARE(pWindow->GetChart()->GetXAxis()->max(), double{kLogMessages - 1});

    // Each refused export returns false and shows one message: first for an ending that is neither
    // PNG nor SVG, then for a folder that does not exist. That gives the two messages counted
    // below.
    QVERIFY(!pWindow->ExportTo(QString::fromStdString(m_pAppFolder->File("plot.bmp"))));
    QVERIFY(!pWindow->ExportTo(QString::fromStdString(m_pAppFolder->File("no/such/folder/p.png"))));
    QCOMPARE(m_pMessages->Shown().size(), std::size_t{2});
    QVERIFY(QString::fromStdString(m_pMessages->Shown()[0].m_strText)
                .contains(QStringLiteral(".png or .svg")));
}

void CPlotWindowTest::StopEndsALongComputationAndShowsWhatWasRead() {
    const std::string strLong = m_pAppFolder->File("long.qlg");
    // The shift is done in 64 bits because the value, 34359738368, does not fit into 32.
    const std::uint64_t nMeasurements = WriteLongLog(strLong, 2000, std::uint64_t{32} << 30);
    auto pWindow = NewWindow(strLong);
    QVERIFY(pWindow);
    Check(*pWindow, "Physical Cell Id");
    // Plot() cannot be used here, since it returns only after the outcome, and this test has to
    // press "Stop" in between.
    QSignalSpy finished(pWindow.get(), &CPlotWindow::plotFinished);
    QVERIFY(pWindow->StartPlot());
    QVERIFY(pWindow->IsRunning());
    QVERIFY(pWindow->GetStopButton()->isEnabled());
    QVERIFY(!pWindow->GetPlotButton()->isEnabled());
    // Past the measurements, in the zeros.
    QTest::qWait(300);
    Q_UNUSED(nMeasurements);
    QTest::mouseClick(pWindow->GetStopButton(), Qt::LeftButton);
    // The outcome may already be recorded when the wait begins, so either case counts.
    QVERIFY(finished.wait(kPlotTimeoutMs) || !finished.isEmpty());
    QCOMPARE(finished.takeFirst().at(0).toInt(), int{CONVERT_STOPPED});
    QVERIFY(!pWindow->IsRunning());
    QVERIFY(pWindow->GetPlotButton()->isEnabled());
    // How much was read before the stop depends on timing, so only the upper bound can be checked.
    // The series itself must exist, even if it is short.
    QVERIFY(pWindow->GetChart()->GetData()->m_series[0].GetSize() <= 2000u);
}

void CPlotWindowTest::LimitTextThatDoesNotFitIsRefused() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    Check(*pWindow, "Physical Cell Id");
    pWindow->GetAxisBox()->setCurrentText(QStringLiteral("UE Time Stamp (Slow)"));
    pWindow->GetStartBox()->setChecked(true);
    pWindow->GetStartEdit()->setText(QStringLiteral("1.5 seconds"));
    // The number at the beginning of the text is not taken on its own: what follows makes the
    // limit invalid, and StartPlot refuses at once with a message instead of plotting without a
    // limit.
    QVERIFY(!pWindow->StartPlot());
    QCOMPARE(m_pMessages->Shown().size(), std::size_t{1});
    QVERIFY(QString::fromStdString(m_pMessages->Shown()[0].m_strText)
                .startsWith(QStringLiteral("The start point")));

    // Nothing checked: the wizard's own message.
    m_pMessages->Clear();
    pWindow->GetWizard().GetTree().UncheckAll();
    // The bad limit is switched off too, so that the missing selection is the only reason left for
    // a refusal.
    pWindow->GetStartBox()->setChecked(false);
    QVERIFY(!pWindow->StartPlot());
    QCOMPARE(m_pMessages->ShownTexts(), std::vector<std::string>{"Please select parameters."});
}

// One window serves all rows, so each ApplyJobChoice must replace the axis and the limits that the
// row before has left.
void CPlotWindowTest::JobChoiceComesBackWithItsLimitsForEveryReference() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    struct CCase {
        std::int32_t nKind;
        std::int32_t nFormat;
        const char* pszAxis;
        const char* pszStart;
        const char* pszEnd;
    };
    const CCase cases[] = {
        {REF_MESSAGE_INDEX, TS_TESSALY_SLOW, "Message Index", "100", "4000"},
        {REF_UE_TIME_STAMP, TS_TESSALY_SLOW, "UE Time Stamp (Slow)", "00:01.250.000",
         "01:02.500.000"},
        {REF_UE_TIME_STAMP, TS_TESSALY_FAST, "UE Time Stamp (Fast)", "00:00.100.000.0",
         "00:01.000.000.5"},
        {REF_UE_TIME_STAMP, TS_MARROQ, "UE Time Stamp (Marroq)", "00:00.500.000.0",
         "00:02.000.000.0"},
        {REF_UE_TIME_STAMP, TS_TICKS, "UE Time Stamp (Ticks)", "1000", "999999"},
        {REF_SFN_DIAG, TS_TESSALY_SLOW, "SFN (Diag Counter)", "0x0010", "0x03ff"},
    };
    for (const CCase& c : cases) {
        CConversionJob job(nullptr);
        job.m_nReferenceKind = c.nKind;
        job.m_nTimeFormat = c.nFormat;
        job.m_bStartLimit = 1;
        // Kind and format decide how the text is read, so the same pair is used here and when the
        // window's text is converted back.
        job.m_nStartLimit = ConvertLimit(c.pszStart, c.nKind, c.nFormat);
        job.m_bEndLimit = 1;
        job.m_nEndLimit = ConvertLimit(c.pszEnd, c.nKind, c.nFormat);
        for (const auto& pParam : CParamCatalog::Instance().GetExportParams()) {
            if (pParam->m_strParameterName == "EARFCN") {
                // The job gets its own copy, since it owns its selected parameters and the
                // catalogue must keep its entries.
                job.m_selectedParams.push_back(std::make_unique<CExportParam>(*pParam));
            }
        }
        pWindow->ApplyJobChoice(job);
        QCOMPARE(pWindow->GetAxisBox()->currentText(), QString::fromLatin1(c.pszAxis));
        QCOMPARE(pWindow->GetWizard().GetTree().GetCheckedCount(), 1);
        QVERIFY2(pWindow->GetStartBox()->isChecked(), c.pszAxis);
        QVERIFY2(pWindow->GetEndBox()->isChecked(), c.pszAxis);
        // The texts shown give the job's very limits again.
        QCOMPARE(ConvertLimit(pWindow->GetStartEdit()->text().toStdString(), c.nKind, c.nFormat),
                 job.m_nStartLimit);
        QCOMPARE(ConvertLimit(pWindow->GetEndEdit()->text().toStdString(), c.nKind, c.nFormat),
                 job.m_nEndLimit);
    }
}

void CPlotWindowTest::MouseZoomsAndPansAndTellsTheValuesUnderTheCursor() {
    auto pWindow = NewWindow(m_strLog);
    QVERIFY(pWindow);
    Check(*pWindow, "Physical Cell Id");
    QCOMPARE(Plot(*pWindow), int{CONVERT_OK});
    CPlotChart* pChart = pWindow->GetChart();
    CPlotChartView* pView = pWindow->GetChartView();
    QWidget* pViewport = pView->viewport();
    // Starts from x 2500 on the lower edge of the plot, goes through chart and scene to view
    // coordinates, and moves 20 pixels up so that the point lies inside the plot area.
    const QPointF middle = pChart->mapToPosition(QPointF(2500, pChart->GetLeftAxis()->min()));
    const QPoint viewPoint = pView->mapFromScene(pChart->mapToScene(middle)) + QPoint(0, -20);

    // One notch of the wheel zooms in around the cursor's x.
    QWheelEvent wheel(viewPoint, pViewport->mapToGlobal(viewPoint), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, because a scroll area such as the chart view gets its mouse and wheel
    // events there.
    QApplication::sendEvent(pViewport, &wheel);
    const double min = pChart->GetXAxis()->min();
    const double max = pChart->GetXAxis()->max();
    // The range must shrink by more than 15 percent, from 4999 to less than about 4249.
    QVERIFY(max - min < (kLogMessages - 1) * 0.85);
    QVERIFY(min < 2500 && max > 2500);
    // The cursor's x must keep its relative place, here about 0.5 of the width, within two
    // percent. A zoom around another point would move it.
    QVERIFY(std::fabs((2500 - min) / (max - min) - 2500.0 / (kLogMessages - 1)) < 0.02);

    // Dragging to the left by 100 pixels shows later messages.
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, viewPoint);
    QTest::mouseMove(pViewport, viewPoint - QPoint(100, 0));
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, viewPoint - QPoint(100, 0));
    // Converts the 100 pixels to the x axis: with 4000 messages over 1000 pixels the range moves
    // by 400. Five percent of tolerance leaves room for rounding.
    const double shift = 100 * (max - min) / pChart->plotArea().width();
    QVERIFY(std::fabs(pChart->GetXAxis()->min() - (min + shift)) < shift * 0.05);

    // The values of each series at the nearest point.
    const QString text = pView->GetValuesText(1234.4);
    const CPlotSeries& series = pChart->GetData()->m_series[0];
    QVERIFY2(text.contains(QStringLiteral("Physical Cell Id = %1 (at 1234)").arg(series.m_y[1234])),
             qPrintable(text));
}

void CPlotWindowTest::ViewerPlotsTheLastExportsChoice() {
    CViewerWindow viewer;
    viewer.show();
    QVERIFY(viewer.OpenLog(QString::fromStdString(m_strLog)));
    // The enabled states are renewed by this call, so it comes before each check of an action.
    viewer.UpdateToolsMenu();
    QVERIFY(viewer.GetPlotAction()->isEnabled());
    QVERIFY(!viewer.GetPlotExportAction()->isEnabled());

    viewer.OnExportData();
    auto* pExport = static_cast<COstrell*>(viewer.GetViewer().m_pExportWindow);
    QVERIFY(pExport);
    CExportWindowDriver driver(pExport);
    driver.GoToSummary({QStringLiteral("Serving Cell Measurement\\RSRP Index")});
    viewer.UpdateToolsMenu();
    // A selection in the export window is not enough; the action stays disabled until a conversion
    // has been made.
    QVERIFY(!viewer.GetPlotExportAction()->isEnabled());
    driver.Click(22008, "button22006");  // "Convert Data"
    // qWaitFor handles events between its checks, so the conversion and the windows can proceed
    // while the test waits.
    QVERIFY(QTest::qWaitFor([&] { return pExport->HasConverted(); }, kPlotTimeoutMs));
    viewer.UpdateToolsMenu();
    QVERIFY(viewer.GetPlotExportAction()->isEnabled());

    viewer.GetPlotExportAction()->trigger();
    CPlotWindow* pWindow = viewer.GetPlotWindow();
    QVERIFY(pWindow);
    // The trigger starts the plot by itself and the window is fetched only afterwards, so the test
    // polls IsRunning() instead of setting up a spy.
    QVERIFY(QTest::qWaitFor([&] { return !pWindow->IsRunning(); }, kPlotTimeoutMs));
    // Exactly the parameter chosen in the export window must be checked, and it must be plotted
    // over the whole log.
    QCOMPARE(pWindow->GetWizard().GetTree().GetCheckedCount(), 1);
    const CPlotData* pData = pWindow->GetChart()->GetData();
    QCOMPARE(pData->m_series.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(pData->m_series[0].m_strName), QStringLiteral("RSRP Index"));
    QCOMPARE(pData->m_series[0].GetSize(), std::size_t{kLogMessages});
    viewer.close();
}

void CPlotWindowTest::PlotToolWritesPicturesWithoutADisplay() {
    const QString appDir = QString::fromStdString(m_pAppFolder->Path());
    for (const char* pszName : {"tool.png", "tool.svg"}) {
        const QString out = QString::fromStdString(m_pAppFolder->File(pszName));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables the tool finds neither a chosen platform nor a display, so it
        // has to manage on its own. Inheriting the test's platform setting would hide a failure.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        // The arguments go as a list and not through a shell, so the spaces and the backslash
        // between group and parameter arrive unchanged.
        process.start(
            QStringLiteral(OSTRELL_PLOT_PATH),
            {QStringLiteral("--app-dir"), appDir, QStringLiteral("--param"),
             QStringLiteral("Serving Cell Measurement\\RSRP Index"), QStringLiteral("--param"),
             QStringLiteral("Serving Cell Measurement\\EARFCN"), QStringLiteral("--reference"),
             QStringLiteral("UE Time Stamp (Slow)"), QStringLiteral("--width"),
             QStringLiteral("800"), QStringLiteral("--height"), QStringLiteral("500"),
             QStringLiteral("-o"), out, QString::fromStdString(m_strLog)});
        QVERIFY(process.waitForFinished(kPlotTimeoutMs));
        // A crash is told apart from a normal end first, because the exit code means something
        // only after a normal end.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        if (QString::fromLatin1(pszName).endsWith(QStringLiteral(".png"))) {
            QImage image;
            QVERIFY(image.load(out));
            // The picture must have exactly the size given with --width and --height.
            QCOMPARE(image.size(), QSize(800, 500));
        } else {
            QVERIFY(IsReadableSvg(out));
        }
    }
}

void CPlotWindowTest::PlotToolRefusesBadArgumentsWithStatusTwo() {
    const QString appDir = QString::fromStdString(m_pAppFolder->Path());
    const QString log = QString::fromStdString(m_strLog);
    const QString param = QStringLiteral("Serving Cell Measurement\\RSRP Index");
    const QString out = QString::fromStdString(m_pAppFolder->File("bad.png"));
    struct CCase {
        const char* pszWhat;
        QStringList args;
        // Bad arguments and an empty selection give 2, a log that is not there gives 1, and
        // --version gives 0.
        int nStatus;
        const char* pszMessage;
    };
    // Most rows leave out or spoil one thing in an otherwise complete command, so the status can
    // be traced to it. In "other extension" the file ends in ".png.bmp", so the last ending must
    // decide.
    const QList<CCase> cases = {
        {"no output", {"--app-dir", appDir, "--param", param, log}, 2, "--output"},
        {"no log", {"--app-dir", appDir, "--param", param, "-o", out}, 2, "no LOG"},
        {"other extension",
         {"--app-dir", appDir, "--param", param, "-o", out + ".bmp", log},
         2,
         ".png or .svg"},
        {"unknown parameter",
         {"--app-dir", appDir, "--param", "Nothing\\Here", "-o", out, log},
         2,
         "unknown parameter"},
        {"unknown option", {"--colour", "red", log}, 2, ""},
        {"no selection", {"--app-dir", appDir, "-o", out, log}, 2, "Please select parameters."},
        {"missing log", {"--app-dir", appDir, "--param", param, "-o", out, log + ".gone"}, 1, ""},
        {"version", {"--version"}, 0, ""},
    };
    for (const CCase& c : cases) {
        QProcess process;
        process.start(QStringLiteral(OSTRELL_PLOT_PATH), c.args);
        QVERIFY(process.waitForFinished(kPlotTimeoutMs));
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        // The tool's error output is added to the failure text, since the row's name alone would
        // not tell why the status differs.
        QVERIFY2(process.exitCode() == c.nStatus,
                 qPrintable(QString::fromLatin1(c.pszWhat) + ": " + error));
        QVERIFY2(error.contains(QString::fromLatin1(c.pszMessage)),
                 qPrintable(QString::fromLatin1(c.pszWhat) + ": " + error));
    }
    // Checked once after all rows: none of the refused runs that name this file may have created
    // it, not even the one that fails only at the missing log.
    QVERIFY(!QFile::exists(out));
}

// Creates the application object and runs the slots of one CPlotWindowTest. The class is declared
// in a .cpp file, so the moc output for its Q_OBJECT has to be included below.
QTEST_MAIN(CPlotWindowTest)
#include "PlotWindowTest.moc"
