// The viewer program's window: the records of a log listed from the background index and
// read on demand, damaged and unreadable logs, and "Export Data" with its one export window
// at a time.
#include <QAction>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <memory>

#include "plugin/Ostrell1.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/gui/support/TestLogs.h"
#include "tests/support/RecordingMessageBox.h"
#include "tools/viewer/LogTableModel.h"
#include "tools/viewer/ViewerWindow.h"

namespace {

// How long a test waits for a log to be indexed, in milliseconds.
const int kIndexTimeoutMs = 120000;

}  // namespace

// The test runner calls init and cleanup around each test, and around each data row of a
// data-driven one, so no test sees another's viewer, files or message boxes. The tests share one
// path: write a log into the application folder, open it with OpenAndIndex, then compare what Cell
// reads from the table model.
class CViewerTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void ListsEveryRecordOfALog();
    void RowsReadInAnyOrderShowTheirRecords_data();
    void RowsReadInAnyOrderShowTheirRecords();
    void DamagedLogListsTheRecordsBeforeTheDamage();
    void LogThatCannotBeOpenedKeepsTheLogOnShow();
    void ExportDataOpensOneWindowForTheLogOnShow();
    void ClosingTheViewerClosesTheExportWindow();

  private:
    QString Cell(int nRow, int nColumn) const;
    void OpenAndIndex(const std::string& strLog);

    std::unique_ptr<CRecordingMessageBox> m_pMessages;
    std::unique_ptr<CGuiAppFolder> m_pAppFolder;
    std::unique_ptr<CViewerWindow> m_pViewer;
};

// The message recorder and the application folder are in place before the viewer is built, so
// whatever the viewer shows or looks up from its constructor on meets the test's own. The order
// matters, and cleanup undoes it in reverse.
void CViewerTest::init() {
    m_pMessages = std::make_unique<CRecordingMessageBox>();
    m_pAppFolder = std::make_unique<CGuiAppFolder>();
    m_pViewer = std::make_unique<CViewerWindow>();
    m_pViewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pViewer.get()));
}

void CViewerTest::cleanup() {
    m_pViewer.reset();
    // Handles events still pending after the viewer has gone, such as the deferred deletion of an
    // export window, while the application folder still exists.
    QTest::qWait(0);
    m_pAppFolder.reset();
    m_pMessages.reset();
}

// Asks the model, not the view, so a row need not be scrolled into sight. A cell without a value
// gives an empty string, which fails a comparison with expected text.
QString CViewerTest::Cell(int nRow, int nColumn) const {
    CLogTableModel* pModel = m_pViewer->GetTableModel();
    return pModel->data(pModel->index(nRow, nColumn)).toString();
}

// Returns with the whole log indexed and the row count equal to the record count, so rows can be
// read at once. A failed check leaves only this helper: the calling test is marked failed but
// carries on with its next line.
void CViewerTest::OpenAndIndex(const std::string& strLog) {
    QVERIFY(m_pViewer->OpenLog(QString::fromStdString(strLog)));
    QTRY_VERIFY_WITH_TIMEOUT(m_pViewer->GetTableModel()->GetIndex().IsFinished(), kIndexTimeoutMs);
    // The model takes in the last records on its next look at the index.
    QTRY_COMPARE(static_cast<std::uint64_t>(m_pViewer->GetTableModel()->rowCount()),
                 m_pViewer->GetTableModel()->GetIndex().GetRecordCount());
}

void CViewerTest::ListsEveryRecordOfALog() {
    const std::string strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(strLog, 200000);
    OpenAndIndex(strLog);

    // The log information record, then one row per message.
    QCOMPARE(m_pViewer->GetTableModel()->rowCount(), 200001);
    // Row 0 is the log information, so message n is in row n + 1: row 1 shows index 0 and row
    // 200000 shows index 199999.
    QCOMPARE(Cell(0, RECORD_COLUMN_TYPE), QStringLiteral("Log information"));
    QCOMPARE(Cell(1, RECORD_COLUMN_INDEX), QStringLiteral("0"));
    QCOMPARE(Cell(1, RECORD_COLUMN_TYPE), QStringLiteral("Message"));
    QCOMPARE(Cell(1, RECORD_COLUMN_KIND), QStringLiteral("DIAG"));
    QCOMPARE(Cell(1, RECORD_COLUMN_MESSAGE), QStringLiteral("L1__MEAS__SERVING_CELL_IND"));
    QCOMPARE(Cell(1, RECORD_COLUMN_LENGTH), QStringLiteral("20"));
    // The cell shows the first 16 of the 20 bytes and then dots. Its last two, 9C 18, are the low
    // half of 6300 (0x189C) stored low byte first.
    QCOMPARE(Cell(1, RECORD_COLUMN_DATA),
             QStringLiteral("00 00 00 00 01 01 01 00 00 00 00 00 00 00 9C 18 ..."));
    QCOMPARE(Cell(200000, RECORD_COLUMN_INDEX), QStringLiteral("199999"));
    QCOMPARE(m_pViewer->GetViewer().GetCurrentLog().GetPathName(), strLog);
    QCOMPARE(m_pViewer->GetViewer().GetCurrentLog().GetFileName(), std::string("cells.qlg"));
    QVERIFY(m_pViewer->GetExportAction()->isEnabled());
}

// The numbers are message indexes, not table rows, and must stay below the 5000 messages the test
// writes. The orders cross 64 in both directions and come back near rows read earlier, as 3000, 5,
// 3001 does.
void CViewerTest::RowsReadInAnyOrderShowTheirRecords_data() {
    QTest::addColumn<QList<int>>("messages");
    QTest::newRow("forwards") << QList<int>({0, 1, 63, 64, 65, 4999});
    QTest::newRow("backwards") << QList<int>({4999, 4998, 2048, 127, 64, 63, 0});
    QTest::newRow("jumping about") << QList<int>({3000, 5, 3001, 640, 4990, 1, 2999});
}

void CViewerTest::RowsReadInAnyOrderShowTheirRecords() {
    QFETCH(QList<int>, messages);
    const std::string strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(strLog, 5000);
    OpenAndIndex(strLog);
    for (int nMessage : messages) {
        const int nRow = nMessage + 1;  // after the log information
        // The SFN starts again at 0 after 1023, so message 4999 has 4999 - 4 * 1024 = 903, shown
        // as 0x0387. Only the digits are put in upper case; the prefix is added afterwards.
        const QString sfn =
            QStringLiteral("0x") +
            QString::number(nMessage % 1024, 16).rightJustified(4, QLatin1Char('0')).toUpper();
        QCOMPARE(Cell(nRow, RECORD_COLUMN_INDEX), QString::number(nMessage));
        QCOMPARE(Cell(nRow, RECORD_COLUMN_TIME_STAMP), QString::number(nMessage * 1000));
        QCOMPARE(Cell(nRow, RECORD_COLUMN_SFN), sfn);
    }
}

// Indexing has to finish despite the damage, or OpenAndIndex would time out. Ten whole messages
// and the log information make 11 rows; the cut-off record gets no row and is reported through the
// index's error text.
void CViewerTest::DamagedLogListsTheRecordsBeforeTheDamage() {
    const std::string strLog = m_pAppFolder->File("damaged.qlg");
    WriteDamagedLog(strLog, 10);
    OpenAndIndex(strLog);
    QCOMPARE(m_pViewer->GetTableModel()->rowCount(), 11);
    QVERIFY(!m_pViewer->GetTableModel()->GetIndex().GetError().empty());
    QCOMPARE(Cell(10, RECORD_COLUMN_INDEX), QStringLiteral("9"));
}

void CViewerTest::LogThatCannotBeOpenedKeepsTheLogOnShow() {
    const std::string strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(strLog, 100);
    OpenAndIndex(strLog);
    const std::string strNotALog = m_pAppFolder->File("notes.txt");
    WriteFileBytes(strNotALog, "not a log");

    QVERIFY(!m_pViewer->OpenLog(QString::fromStdString(strNotALog)));
    const std::vector<CMessageBoxRequest> shown = m_pMessages->Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(shown[0].m_strText).contains(QStringLiteral("notes.txt")));
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_WARNING);
    QCOMPARE(m_pViewer->GetViewer().GetCurrentLog().GetPathName(), strLog);
    // The 100 messages and the log information are still listed. The comparison is retried, so it
    // also passes if the rows take a moment to appear.
    QTRY_COMPARE(m_pViewer->GetTableModel()->rowCount(), 101);
}

void CViewerTest::ExportDataOpensOneWindowForTheLogOnShow() {
    QAction* pExport = m_pViewer->GetExportAction();
    QVERIFY(!pExport->isEnabled());
    const std::string strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(strLog, 10);
    OpenAndIndex(strLog);

    pExport->trigger();
    // The viewer holds the window as an untyped pointer, so this cast is unchecked and must name
    // the type that was stored.
    auto* pWindow = static_cast<COstrell*>(m_pViewer->GetViewer().m_pExportWindow);
    QVERIFY(pWindow);
    QVERIFY(pWindow->isVisible());
    QCOMPARE(pWindow->m_pViewer, &m_pViewer->GetViewer());
    QCOMPARE(pWindow->windowTitle(), QStringLiteral("Convert Data - Step 1 of 2"));

    // A second "Export Data" shows the same window.
    pExport->trigger();
    QCOMPARE(m_pViewer->GetViewer().m_pExportWindow, static_cast<void*>(pWindow));

    // Once it is closed, the next "Export Data" makes a new one.
    QPointer<COstrell> pClosed(pWindow);
    // Close clears the viewer's pointer before it returns, but the window object itself is
    // destroyed later, from the event loop. That is why the pointer is compared at once and the
    // QPointer is waited for.
    pWindow->Close();
    QVERIFY(m_pViewer->GetViewer().m_pExportWindow == nullptr);
    QTRY_VERIFY(pClosed.isNull());
    pExport->trigger();
    QVERIFY(m_pViewer->GetViewer().m_pExportWindow != nullptr);
    QVERIFY(m_pMessages->Shown().empty());
}

void CViewerTest::ClosingTheViewerClosesTheExportWindow() {
    const std::string strLog = m_pAppFolder->File("cells.qlg");
    WriteServingCellLog(strLog, 10);
    OpenAndIndex(strLog);
    m_pViewer->OnExportData();
    QPointer<COstrell> pWindow(static_cast<COstrell*>(m_pViewer->GetViewer().m_pExportWindow));
    QVERIFY(pWindow);
    // Closing the viewer's window has the same two stages: the pointer is already null when close
    // returns, and the export window goes once events have run.
    QVERIFY(m_pViewer->close());
    QVERIFY(m_pViewer->GetViewer().m_pExportWindow == nullptr);
    QTRY_VERIFY(pWindow.isNull());
}

QTEST_MAIN(CViewerTest)
#include "ViewerTest.moc"
