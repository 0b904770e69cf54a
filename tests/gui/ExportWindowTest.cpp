// The export window as a whole: its creation (title, icon, placement, size, the pages),
// the page flow and its captions, the ways it closes, an empty catalogue, and the module's
// look-up of itself. Runs on a 1280 x 1024 offscreen screen.
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>
#include <memory>

#include "plugin/ModuleLookup.h"
#include "plugin/Ostrell1.h"
#include "plugin/WindowGeometry.h"
#include "tests/gui/support/ExportWindowDriver.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/support/RecordingMessageBox.h"
#include "wizard/pages/OstrellView.h"

namespace {

// Page indexes count from 0, so page 0 is "Step 1 of 2" and page 1 "Step 2 of 2"; page 2, the
// summary, carries no step number.
const char* const kCaptionStep1 = "Convert Data - Step 1 of 2";
const char* const kCaptionStep2 = "Convert Data - Step 2 of 2";
const char* const kCaptionSummary = "Convert Data - Summary";

}  // namespace

// Plays the host of the export window. Tests build a window through CreateWindow(), drive it by
// dialog id and button name, then check page, caption, recorded messages and the viewer's
// m_pExportWindow. That pointer is the link to the host: closing clears it at once, while the
// window object itself goes later, when events run.
class CExportWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest calls init() before and cleanup() after each test function, and again for each data
    // row, so no window, folder or message carries over.
    void init();
    void cleanup();

    // QTest pairs a slot with its rows by name: the part before "_data" must match the test
    // exactly, or the test runs without its rows.
    void CreateWindowRect_data();
    void CreateWindowRect();
    void FitAroundButton_data();
    void FitAroundButton();
    void WindowIsPlacedAndFittedOnTheScreen();
    void WindowShowsTheFirstPageWithItsCaption();
    void PagesFollowNextAndBackWithTheirCaptions();
    void NextWithoutSelectionStaysOnTheFirstPage();
    void PageChangesOutsideTheirRangeChangeNothing();
    void ConvertButtonsOfTheFirstTwoPagesAreDisabled();
    void CancelOfEachPageClosesTheWindow_data();
    void CancelOfEachPageClosesTheWindow();
    void CloseBoxAndEscapeCloseTheWindow_data();
    void CloseBoxAndEscapeCloseTheWindow();
    void ExportedCloseDestroysTheWindowAtOnce();
    void EmptyCatalogueFailsTheCreation();
    void ModuleFindsItselfAndReportsAMissingModule();

  private:
    // The caller does not own the result, as the window deletes itself. Creation may have failed,
    // so check IsCreated() where that matters.
    COstrell* CreateWindow();

    std::unique_ptr<CRecordingMessageBox> m_pMessages;
    std::unique_ptr<CGuiAppFolder> m_pAppFolder;
    std::unique_ptr<CViewer> m_pViewer;
};

void CExportWindowTest::init() {
    // The recorder comes first, so that it exists before anything that could show a message.
    m_pMessages = std::make_unique<CRecordingMessageBox>();
    m_pAppFolder = std::make_unique<CGuiAppFolder>();
    m_pViewer = std::make_unique<CViewer>();
}

void CExportWindowTest::cleanup() {
    // Still set only when the test left its window open, for instance because a check failed and
    // returned early. Closing it needs the viewer alive, since the window clears this pointer.
    if (m_pViewer->m_pExportWindow) {
        static_cast<COstrell*>(m_pViewer->m_pExportWindow)->Close();
    }
    // One turn of the event loop, including deferred deletes, lets a closed window go while the
    // viewer it was given still exists.
    QTest::qWait(0);
    m_pViewer.reset();
    m_pAppFolder.reset();
    m_pMessages.reset();
}

COstrell* CExportWindowTest::CreateWindow() {
    auto* pWindow = new COstrell(m_pViewer.get());
    // Storing the pointer is the host's part, done even when creation failed: such a window also
    // clears it when it goes.
    m_pViewer->m_pExportWindow = pWindow;
    // A failed window is not on show, so waiting for it would only use up the timeout. The wait
    // also runs events, in which that window could delete itself before the caller gets it.
    if (pWindow->IsCreated()) {
        (void)QTest::qWaitForWindowExposed(pWindow);
    }
    return pWindow;
}

void CExportWindowTest::CreateWindowRect_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QRect>("expected");
    // The height is half the screen and the top a quarter of that half: 1024 / 2 = 512, 512 / 4 =
    // 128. Left 300 and width 500 are fixed.
    QTest::newRow("1024") << 1024 << QRect(300, 128, 500, 512);
    QTest::newRow("768") << 768 << QRect(300, 96, 500, 384);
    // 1023 / 2 = 511.5 gives 511, then 511 / 4 = 127.75 gives 127.
    QTest::newRow("odd heights truncate") << 1023 << QRect(300, 127, 500, 511);
    // Here the half is exact, 515, and only the second division drops a fraction: 515 / 4 = 128.75
    // gives 128, not 129.
    QTest::newRow("a quarter of an odd half truncates") << 1030 << QRect(300, 128, 500, 515);
    QTest::newRow("no screen") << 0 << QRect(300, 0, 500, 0);
}

void CExportWindowTest::CreateWindowRect() {
    QFETCH(int, screenHeight);
    QFETCH(QRect, expected);
    QCOMPARE(GetCreateWindowRect(screenHeight), expected);
}

void CExportWindowTest::FitAroundButton_data() {
    // Both rectangles use client coordinates, so a frame starts at a negative left and top. In the
    // first row h is 23: the right edge is 395 + 75 + 23 = 493, and from -2 that makes a width of
    // 495; the bottom is 330, the height 332.
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("expected");
    // Right = button right + h, bottom = button bottom + h; left and top stay.
    QTest::newRow("first page button") << QRect(-2, -2, 504, 512) << QRect(395, 284, 75, 23)
                                       << QRect(-2, -2, 395 + 75 + 23 + 2, 284 + 23 + 23 + 2);
    // Fitting can also enlarge. With h = 5 the right edge is 40 + 20 + 5 = 65 and the bottom 30 +
    // 5 + 5 = 40.
    QTest::newRow("a window smaller than its button")
        << QRect(0, 0, 10, 10) << QRect(40, 30, 20, 5) << QRect(0, 0, 65, 40);
}

void CExportWindowTest::FitAroundButton() {
    QFETCH(QRect, window);
    QFETCH(QRect, button);
    QFETCH(QRect, expected);
    QCOMPARE(FitWindowAroundButton(window, button), expected);
}

void CExportWindowTest::WindowIsPlacedAndFittedOnTheScreen() {
    // The expected top edge below holds for this screen height only, so another screen fails here
    // with a clear reason.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().height(), 1024);
    COstrell* pWindow = CreateWindow();
    CExportWindowDriver driver(pWindow);
    QVERIFY(pWindow->isVisible());

    // Placed by the create rectangle: the frame's left edge 300, top edge 512 / 4.
    QCOMPARE(pWindow->frameGeometry().topLeft(), QPoint(300, 128));

    // Fitted around the first page's "Convert Data" button, in client coordinates.
    auto* pButton = driver.Control<QPushButton>(22004, "button22006");
    // The button's own position is relative to its parent, so it is mapped to the window's client
    // area first.
    const QRect rcButton(pButton->mapTo(pWindow, QPoint(0, 0)), pButton->size());
    const int h = rcButton.height();
    // frameGeometry() is in screen coordinates; taking off the client area's origin puts the frame
    // in the same system as rcButton.
    const QRect rcFrame = pWindow->frameGeometry().translated(-pWindow->geometry().topLeft());
    // Edges are computed as x + width because QRect::right() is one less than that.
    QCOMPARE(rcFrame.x() + rcFrame.width(), rcButton.x() + rcButton.width() + h);
    QCOMPARE(rcFrame.y() + rcFrame.height(), rcButton.y() + rcButton.height() + h);

    // Not resizable, and no maximize box.
    QCOMPARE(pWindow->minimumSize(), pWindow->maximumSize());
    QVERIFY(!(pWindow->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!pWindow->windowIcon().isNull());
}

void CExportWindowTest::WindowShowsTheFirstPageWithItsCaption() {
    COstrell* pWindow = CreateWindow();
    CExportWindowDriver driver(pWindow);
    QVERIFY(pWindow->IsCreated());
    QCOMPARE(driver.Title(), QString::fromLatin1(kCaptionStep1));
    QCOMPARE(driver.CurrentPage(), 0);
    QVERIFY(driver.Page(22004)->isVisible());
    QVERIFY(!driver.Page(22005)->isVisible());
    QVERIFY(!driver.Page(22008)->isVisible());

    // The tree: "All" at the top, expanded, a group per display name, nothing checked.
    QTreeWidget* pTree = driver.Tree();
    QCOMPARE(pTree->topLevelItem(0)->text(0), QStringLiteral("All"));
    QVERIFY(pTree->topLevelItem(0)->isExpanded());
    QVERIFY(driver.FindTreeItem(QStringLiteral("Serving Cell Measurement"),
                                QStringLiteral("Physical Cell Id")));
    QVERIFY(driver.CheckedTreeItems().isEmpty());
    QVERIFY(m_pMessages->Shown().empty());
}

void CExportWindowTest::PagesFollowNextAndBackWithTheirCaptions() {
    CExportWindowDriver driver(CreateWindow());
    // Without a checked leaf the first Next would show a message and stay on page 0.
    driver.ToggleTreeItem(QStringLiteral("Uplink Buffer Status"), QStringLiteral("Buffer Size"));

    // One click and the state it must lead to. nDialogId is the page holding the button, which has
    // to be the page the step before arrived at.
    struct CStep {
        int nDialogId;
        const char* pszButton;
        int nPage;
        const char* pszCaption;
    };
    // The walk is 1, 0, 1, 2, 1, 2. The third step passes the first page again without a new
    // choice, so the selection has to survive Back.
    const CStep steps[] = {
        {22004, "button22003", 1, kCaptionStep2}, {22005, "button22010", 0, kCaptionStep1},
        {22004, "button22003", 1, kCaptionStep2}, {22005, "button22007", 2, kCaptionSummary},
        {22008, "button22009", 1, kCaptionStep2}, {22005, "button22007", 2, kCaptionSummary},
    };
    for (const CStep& step : steps) {
        driver.Click(step.nDialogId, step.pszButton);
        QCOMPARE(driver.CurrentPage(), step.nPage);
        QCOMPARE(driver.Title(), QString::fromLatin1(step.pszCaption));
        // Exactly one page is on show.
        QCOMPARE(int(driver.Page(22004)->isVisible()) + int(driver.Page(22005)->isVisible()) +
                     int(driver.Page(22008)->isVisible()),
                 1);
    }
    QVERIFY(m_pMessages->Shown().empty());
}

void CExportWindowTest::NextWithoutSelectionStaysOnTheFirstPage() {
    CExportWindowDriver driver(CreateWindow());
    driver.Click(22004, "button22003");
    QCOMPARE(driver.CurrentPage(), 0);
    const std::vector<CMessageBoxRequest> shown = m_pMessages->Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].m_strText, std::string("Please select parameters."));
    QCOMPARE(shown[0].m_strCaption, std::string("Convert Data"));
    QCOMPARE(shown[0].m_nButtons, MSGBOX_BUTTONS_OK);
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_NONE);

    // A checked group is not a selection by itself, but checks its leaves: Next goes on.
    driver.ToggleTreeItem(QStringLiteral("All"), QStringLiteral("Uplink Buffer Status"));
    QCOMPARE(driver.CheckedTreeItems(),
             QStringList({QStringLiteral("All\\Uplink Buffer Status"),
                          QStringLiteral("Uplink Buffer Status\\Buffer Size"),
                          QStringLiteral("Uplink Buffer Status\\Logical Channel Group")}));
    driver.Click(22004, "button22003");
    QCOMPARE(driver.CurrentPage(), 1);
    // Still the one message from the first attempt. The recorder is asked again because the vector
    // above is a copy.
    QCOMPARE(m_pMessages->Shown().size(), std::size_t{1});
}

void CExportWindowTest::PageChangesOutsideTheirRangeChangeNothing() {
    COstrell* pWindow = CreateWindow();
    CExportWindowDriver driver(pWindow);
    COstrellView* pView = pWindow->GetView();
    // The argument is the page being left, so 0 has no page before it and 2, further down, none
    // after it.
    pView->PreviousPage(0);
    QCOMPARE(driver.CurrentPage(), 0);
    // Called on the view directly, page changes skip the selection check: nothing is checked here,
    // yet page 2 is reached.
    pView->NextPage(0);
    pView->NextPage(1);
    QCOMPARE(driver.CurrentPage(), 2);
    pView->NextPage(2);
    QCOMPARE(driver.CurrentPage(), 2);
    QCOMPARE(driver.Title(), QString::fromLatin1(kCaptionSummary));
}

void CExportWindowTest::ConvertButtonsOfTheFirstTwoPagesAreDisabled() {
    CExportWindowDriver driver(CreateWindow());
    auto* pFirst = driver.Control<QPushButton>(22004, "button22006");
    auto* pSecond = driver.Control<QPushButton>(22005, "button22031");
    QVERIFY(!pFirst->isEnabled());
    QVERIFY(!pSecond->isEnabled());
    // A selection and a page change must not enable the second page's button either.
    driver.ToggleTreeItem(QStringLiteral("Uplink Buffer Status"), QStringLiteral("Buffer Size"));
    driver.Click(22004, "button22003");
    QVERIFY(!pSecond->isEnabled());
    QCOMPARE(pFirst->text(), QStringLiteral("Convert Data"));
}

void CExportWindowTest::CancelOfEachPageClosesTheWindow_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<QString>("button");
    // Two pages name their button "button2", so the dialog id is needed to tell them apart.
    QTest::newRow("selection page") << 0 << 22004 << QStringLiteral("button2");
    QTest::newRow("reference page") << 1 << 22005 << QStringLiteral("button2");
    QTest::newRow("summary page") << 2 << 22008 << QStringLiteral("button22032");
}

void CExportWindowTest::CancelOfEachPageClosesTheWindow() {
    QFETCH(int, page);
    QFETCH(int, dialogId);
    QFETCH(QString, button);
    CExportWindowDriver driver(CreateWindow());
    driver.ToggleTreeItem(QStringLiteral("Uplink Buffer Status"), QStringLiteral("Buffer Size"));
    // Page 0 needs no click; page 2 takes Next on 22004, then Next on 22005.
    for (int i = 0; i < page; ++i) {
        driver.Click(i == 0 ? 22004 : 22005, i == 0 ? "button22003" : "button22007");
    }
    QCOMPARE(driver.CurrentPage(), page);
    driver.Click(dialogId, button.toLatin1().constData());
    // The viewer's pointer is cleared within the click, but the object is deleted later, hence the
    // retrying check that follows.
    QVERIFY(m_pViewer->m_pExportWindow == nullptr);
    QTRY_VERIFY(driver.IsGone());
}

void CExportWindowTest::CloseBoxAndEscapeCloseTheWindow_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("escape key") << true;
}

void CExportWindowTest::CloseBoxAndEscapeCloseTheWindow() {
    QFETCH(bool, escape);
    COstrell* pWindow = CreateWindow();
    CExportWindowDriver driver(pWindow);
    if (escape) {
        // The key goes to the tree, not the window, so Escape has to work from a control inside
        // the page.
        QTest::keyClick(driver.Tree(), Qt::Key_Escape);
    } else {
        QVERIFY(pWindow->close());
    }
    QVERIFY(m_pViewer->m_pExportWindow == nullptr);
    // pWindow may still be used here because no events have run since the close; a wait before
    // this line could leave it dangling.
    QVERIFY(!pWindow->isVisible());
    QTRY_VERIFY(driver.IsGone());
}

void CExportWindowTest::ExportedCloseDestroysTheWindowAtOnce() {
    COstrell* pWindow = CreateWindow();
    // QPointer turns null when the object is destroyed, so it can be asked after pWindow has
    // become invalid.
    QPointer<COstrell> pWatched(pWindow);
    pWindow->Close();
    QVERIFY(m_pViewer->m_pExportWindow == nullptr);
    // Closing twice changes nothing more.
    pWindow->Close();
    QTRY_VERIFY(pWatched.isNull());
}

void CExportWindowTest::EmptyCatalogueFailsTheCreation() {
    // Assigning alone would build the new folder before destroying the old one, whose teardown
    // would then come after the new setup.
    m_pAppFolder.reset();
    m_pAppFolder =
        std::make_unique<CGuiAppFolder>(OSTRELL_FIXTURES_DIR "/empty/ExportParameters.mdb");
    COstrell* pWindow = CreateWindow();
    // Taken before any events run, while the failed window surely still exists.
    QPointer<COstrell> pWatched(pWindow);
    QVERIFY(!pWindow->IsCreated());
    QVERIFY(!pWindow->isVisible());
    const std::vector<CMessageBoxRequest> shown = m_pMessages->Shown();
    // Guards back() on an empty list. Earlier messages are allowed; only the last one is compared.
    QVERIFY(!shown.empty());
    QCOMPARE(shown.back().m_strText,
             std::string("No parameters are available. Please check the validity of the "
                         "ExportParameters database."));
    QCOMPARE(shown.back().m_strCaption, std::string("Convert Data"));
    QCOMPARE(shown.back().m_nIcon, MSGBOX_ICON_NONE);
    // The object goes away by itself once the host holds it, and tells the host.
    QTRY_VERIFY(pWatched.isNull());
    QVERIFY(m_pViewer->m_pExportWindow == nullptr);
}

void CExportWindowTest::ModuleFindsItselfAndReportsAMissingModule() {
    QVERIFY(LookUpModule(kModuleFileName, __FILE__, __LINE__));
    QVERIFY(m_pMessages->Shown().empty());

    // The file name and line are just the caller's position as passed in; they come back at the
    // end of the message as "Ostrell1.cpp, 42".
    QVERIFY(!LookUpModule("libOstrellElsewhere.so", "Ostrell1.cpp", 42));
    const std::vector<CMessageBoxRequest> shown = m_pMessages->Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].m_strCaption, std::string("Error in - Use Custom Resource"));
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_ERROR);
    QVERIFY(shown[0].m_pOwner == nullptr);
    // Only the start, the end and the library name are compared, since the wording of the system
    // error between them depends on the loader.
    const QString text = QString::fromStdString(shown[0].m_strText);
    QVERIFY2(text.startsWith(QStringLiteral("Failed to change resource handle\n(System error: ")),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(
                 " )\nMudule name: libOstrellElsewhere.so\nSource Files:Ostrell1.cpp, 42")),
             qPrintable(text));
    // The loader's own reason is in the text.
    QVERIFY(text.contains(QStringLiteral("libOstrellElsewhere.so: ")));
}

// Supplies main() with the application object and runs the private slots. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CExportWindowTest)
#include "ExportWindowTest.moc"
