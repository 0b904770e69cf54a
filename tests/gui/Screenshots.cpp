// ostrell-gui-screenshots <folder> [log]: takes the pictures of docs/screenshots/ from the
// real windows on the offscreen platform: the viewer with a log (the one given, else one
// written here), and each page of the export window with a few choices made. Message boxes are
// answered by a recorder, so nothing waits for a user.
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTest>
#include <cstdio>

#include "plugin/Ostrell1.h"
#include "tests/gui/support/ExportWindowDriver.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/gui/support/TestLogs.h"
#include "tests/support/RecordingMessageBox.h"
#include "tools/viewer/LogTableModel.h"
#include "tools/viewer/ViewerWindow.h"

namespace {

// Lets the event loop run for 50 ms, so that pending layout and paint work is done before grab()
// renders the widget. A picture that cannot be written gives false and a line on stderr rather
// than an exit, so the caller can still take the others.
bool Save(QWidget* pWidget, const QDir& folder, const QString& name) {
    QTest::qWait(50);
    const QString path = folder.filePath(name);
    if (!pWidget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "ostrell-gui-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Log Viewer"));
    // QApplication takes argc by reference and removes the options it knows, such as -platform
    // offscreen, so this counts what is left: the program name, the folder and perhaps a log.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ostrell-gui-screenshots <folder> [log]\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself, with its parents where they are missing.
    folder.mkpath(QStringLiteral("."));

    CRecordingMessageBox messages;
    CGuiAppFolder appFolder;
    const std::string strLog = appFolder.File("drive-test.qlg");
    // Written even when a log is given, because the export pages below use this one.
    WriteServingCellLog(strLog, 5000);

    bool bOk = true;
    CViewerWindow viewer;
    viewer.show();
    viewer.OpenLog(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString::fromStdString(strLog));
    // The index is finished while the event loop runs, so this must wait with events being
    // handled. The table would otherwise be pictured half filled.
    if (!QTest::qWaitFor([&] { return viewer.GetTableModel()->GetIndex().IsFinished(); }, 30000)) {
        std::fprintf(stderr, "ostrell-gui-screenshots: the log was not read\n");
        return 1;
    }
    QTest::qWait(200);
    // Save stands to the left of &&, so it runs even after an earlier failure, and bOk stays false
    // once one picture has failed.
    bOk = Save(&viewer, folder, QStringLiteral("viewer.png")) && bOk;

    // The export window converts the log written here.
    viewer.OpenLog(QString::fromStdString(strLog));
    viewer.OnExportData();
    // The cast is unchecked: it relies on OnExportData having left a COstrell in m_pExportWindow.
    auto* pWindow = static_cast<COstrell*>(viewer.GetViewer().m_pExportWindow);
    CExportWindowDriver driver(pWindow);
    (void)QTest::qWaitForWindowExposed(pWindow);
    driver.ToggleTreeItem(QStringLiteral("Serving Cell Measurement"),
                          QStringLiteral("Physical Cell Id"));
    driver.ToggleTreeItem(QStringLiteral("Serving Cell Measurement"), QStringLiteral("RSRP Index"));
    driver.ToggleTreeItem(QStringLiteral("All"), QStringLiteral("Downlink HARQ Statistics"));
    bOk = Save(pWindow, folder, QStringLiteral("page1-select-parameters.png")) && bOk;

    driver.Click(22004, "button22003");
    driver.Click(22005, "radio22013");
    driver.Click(22005, "check22018");
    driver.Type(driver.StartEdit(), QStringLiteral("0001250000"));
    bOk = Save(pWindow, folder, QStringLiteral("page2-reference-and-limits.png")) && bOk;

    driver.Click(22005, "button22007");
    driver.Click(22008, "button22006");
    // Just this text ends the wait early. A conversion that stops with another text uses up the 30
    // seconds and gives exit code 1.
    if (!QTest::qWaitFor(
            [&] {
                return driver.SummaryLabel("label22033") == QStringLiteral("Conversion completed");
            },
            30000)) {
        std::fprintf(stderr, "ostrell-gui-screenshots: the conversion did not end\n");
        return 1;
    }
    bOk = Save(pWindow, folder, QStringLiteral("page3-summary.png")) && bOk;

    pWindow->Close();
    // Handles the events that closing has posted while the viewer still exists.
    QTest::qWait(0);
    return bOk ? 0 : 1;
}
