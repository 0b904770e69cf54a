// ostrell-plot-screenshots <folder> <log>: the pictures of the plot window in
// docs/screenshots/, taken from the real viewer and plot window on the offscreen platform:
// the window after plotting two parameters of the log over the slow clock, the same zoomed
// in, and the file that "Export..." writes of it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "plot/chart/PlotChart.h"
#include "plot/window/PlotWindow.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tools/viewer/LogTableModel.h"
#include "tools/viewer/ViewerWindow.h"

namespace {

// Returns false when the PNG cannot be written. The 100 ms wait runs the event loop, so that
// pending layout and paint events are handled before the widget is grabbed.
bool Save(QWidget* pWidget, const QDir& folder, const QString& name) {
    QTest::qWait(100);
    const QString path = folder.filePath(name);
    if (!pWidget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "ostrell-plot-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Takes the first leaf where both the group and the parameter text match. When none matches it
// only prints a line, and the caller goes on with whatever is checked.
void Check(CPlotWindow& window, const std::string& strGroup, const std::string& strParameter) {
    CParamTree& tree = window.GetWizard().GetTree();
    for (CParamTreeItem* pItem = tree.GetFirstItem(); pItem; pItem = tree.GetNextItem(pItem)) {
        if (pItem->IsLeaf() && pItem->GetParentText() == strGroup &&
            pItem->GetText() == strParameter) {
            tree.SetCheck(pItem, true);
            return;
        }
    }
    std::fprintf(stderr, "ostrell-plot-screenshots: no parameter %s\n", strParameter.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Log Viewer"));
    // Counted after QApplication has taken Qt's own options, such as -platform, out of argc and
    // argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrell-plot-screenshots <folder> <log>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with its missing parents; an existing folder is fine.
    folder.mkpath(QStringLiteral("."));
    CRecordingMessageBox messages;
    CGuiAppFolder appFolder;

    CViewerWindow viewer;
    viewer.show();
    if (!viewer.OpenLog(QString::fromLocal8Bit(argv[2]))) {
        return 1;
    }
    viewer.OnPlotParameters();
    CPlotWindow* pWindow = viewer.GetPlotWindow();
    pWindow->resize(1200, 720);
    if (!QTest::qWaitForWindowExposed(pWindow)) {
        return 1;
    }
    Check(*pWindow, "Serving Cell Measurement", "RSRP Index");
    Check(*pWindow, "Downlink HARQ Statistics", "BLER Percent");
    pWindow->GetAxisBox()->setCurrentText(QStringLiteral("UE Time Stamp (Slow)"));
    // The spy must listen before StartPlot, or an early signal would be lost.
    QSignalSpy finished(pWindow, &CPlotWindow::plotFinished);
    // wait() sees only signals that arrive while it waits, so isEmpty() catches one that came
    // before.
    if (!pWindow->StartPlot() || (!finished.wait(120000) && finished.isEmpty())) {
        std::fprintf(stderr, "ostrell-plot-screenshots: the log was not plotted\n");
        return 1;
    }
    bool bOk = Save(pWindow, folder, QStringLiteral("plot-window.png"));
    CPlotChart* pChart = pWindow->GetChart();
    const CPlotRange full = pChart->GetFullXRange();
    const double span = full.m_max - full.m_min;
    // Shows a fiftieth of the range: for x from 0 to 1000 this is 400 to 420.
    pChart->ShowXRange(full.m_min + span * 0.40, full.m_min + span * 0.42);
    // Save stands before bOk so that this picture is still written when the first one failed. The
    // export below follows the same order.
    bOk = Save(pWindow, folder, QStringLiteral("plot-window-zoomed.png")) && bOk;
    bOk = pWindow->ExportTo(folder.filePath(QStringLiteral("plot-export.png"))) && bOk;
    pWindow->close();
    // A recorded message box also gives status 1, even if all three files were written.
    return bOk && messages.Shown().empty() ? 0 : 1;
}
