// Saving and loading the wizard's settings from the real window, through an answered file
// dialog: the dialogs' requests, both pages restored, a failed load resetting both pages,
// and the checks that come before a save.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "plugin/QtFileDialogPresenter.h"
#include "tests/gui/support/AnsweringFileDialog.h"
#include "tests/gui/support/GuiTestWindow.h"
#include "wizard/pages/OstrellView.h"

namespace {

// Texts of top-level tree items. They also form the first part of a checked item's path, as in
// "Serving Cell Measurement\RSRP Index".
const QString kServingCell = QStringLiteral("Serving Cell Measurement");
const QString kBufferStatus = QStringLiteral("Uplink Buffer Status");

// Once the application shows a modal QFileDialog, runs act on it (from the dialog's own
// event loop). Gives up after five seconds.
void WhenFileDialogShown(std::function<void(QFileDialog*)> act) {
    // Shared, because the poll is copied into a timer for every retry and all copies must measure
    // from the same start.
    auto pTimer = std::make_shared<QElapsedTimer>();
    pTimer->start();
    // The poll has to schedule itself again, so it captures the pointer to the function that holds
    // it. That ring of ownership keeps it alive between timers, and both ways out must clear the
    // function or it would leak.
    auto pPoll = std::make_shared<std::function<void()>>();
    *pPoll = [act, pTimer, pPoll] {
        // Another modal widget, such as a message box, gives null here and the poll goes on.
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (pDialog && pDialog->isVisible()) {
            // Runs inside the dialog's nested event loop, so act has to close the dialog; the
            // click that opened it does not return before that.
            act(pDialog);
            // The poll holds itself until now: let it go once this call has returned.
            QTimer::singleShot(0, [pPoll] { *pPoll = nullptr; });
        } else if (pTimer->elapsed() < 5000) {
            QTimer::singleShot(10, *pPoll);
        } else {
            *pPoll = nullptr;
        }
    };
    // Returns at once and leaves the first look to the event loop. Callers must therefore call
    // this before the click that opens the dialog, as nothing after that click runs while the
    // dialog is open.
    QTimer::singleShot(0, *pPoll);
}

// The names the dialog's file list shows in its folder.
QStringList ShownFiles(const QFileDialog* pDialog) {
    QStringList names;
    // Finds the view by the object name that Qt's own dialog gives it. A dialog without that view
    // yields an empty list, the same result as a folder with nothing to show.
    const auto* pList = pDialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!pList || !pList->model()) {
        return names;
    }
    // The model is a tree of the file system, so the rows must be counted below the view's root,
    // which is the folder on display, and not from the top of the model.
    const QModelIndex root = pList->rootIndex();
    for (int i = 0; i < pList->model()->rowCount(root); ++i) {
        names.append(pList->model()->index(i, 0, root).data().toString());
    }
    return names;
}

}  // namespace

// Drives the wizard through its real controls and checks what the pages show afterwards. Qt Test
// calls init before and cleanup after every test function, and for every data row, so each run has
// its own window, folder, recorded messages and dialog requests, and indexes such as
// Requests().at(0) count from that run's start.
class CSettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void SavedSettingsRestoreBothPages();
    void FailedLoadResetsBothPages_data();
    void FailedLoadResetsBothPages();
    void CancelledDialogsChangeNothing();
    void StoredNoneTextsShowInUnmaskedFields();
    void SaveChecksThePagesFirst();
    void SaveThatCannotWriteIsReported();
    void QtDialogSavesATypedNameWithTheExtensionAndLoadShowsIt();

  private:
    // Page 0 with the two leaves checked, then page 1 with UE Time Stamp (Fast) and a start
    // limit, then the summary page.
    void MakeChoices();
    // Needs the summary page to be showing, since the save button is there.
    void Save(const std::string& strPath);
    void ExpectDefaultReferencePage();

    std::unique_ptr<CGuiTestWindow> m_pTest;
    std::unique_ptr<CAnsweringFileDialog> m_pFileDialog;
};

void CSettingsTest::init() {
    m_pTest = std::make_unique<CGuiTestWindow>();
    // In place before the window is created, so that no test meets a real dialog unless it sets
    // another presenter itself.
    m_pFileDialog = std::make_unique<CAnsweringFileDialog>();
    m_pTest->CreateWindow();
}

void CSettingsTest::cleanup() {
    // Released in the reverse order of init.
    m_pFileDialog.reset();
    m_pTest.reset();
}

void CSettingsTest::MakeChoices() {
    CExportWindowDriver& driver = m_pTest->Driver();
    driver.ToggleTreeItem(kServingCell, QStringLiteral("RSRP Index"));
    driver.ToggleTreeItem(kBufferStatus, QStringLiteral("Buffer Size"));
    // The numbers name the pages: 22004 is page 0, 22005 is page 1 and 22008 is the summary, page
    // 2. Button22003 and button22007 lead forward, button22009 and button22010 lead back.
    driver.Click(22004, "button22003");
    driver.Click(22005, "radio22013");
    // The format list is disabled under the default radio22012, so the time stamp has to be chosen
    // first. Index 1 is shown in the summary as "UE Time Stamp (Fast)".
    driver.FormatList()->setCurrentIndex(1);
    driver.Click(22005, "check22018");
    // The edit is enabled by the checkbox, so typing comes after it. The mask supplies the
    // separators: the digits 00010000005 show as 00:01.000.000.5.
    driver.Type(driver.StartEdit(), QStringLiteral("00010000005"));
    driver.Click(22005, "button22007");
    // A failed check in a helper returns from the helper alone; the calling test goes on with its
    // next line.
    QCOMPARE(driver.CurrentPage(), 2);
}

void CSettingsTest::Save(const std::string& strPath) {
    // Queued first, because the dialog is asked for and answered within the click.
    m_pFileDialog->QueuePath(strPath);
    m_pTest->Driver().Click(22008, "button22030");
}

// Describes page 1 as a failed load leaves it: radio22012 chosen, the format list disabled, both
// limits off and their fields blank.
void CSettingsTest::ExpectDefaultReferencePage() {
    CExportWindowDriver& driver = m_pTest->Driver();
    QVERIFY(driver.Control<QRadioButton>(22005, "radio22012")->isChecked());
    QCOMPARE(driver.FormatList()->currentIndex(), 0);
    QVERIFY(!driver.FormatList()->isEnabled());
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22018")->isChecked());
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22019")->isChecked());
    for (QLineEdit* pEdit : {driver.StartEdit(), driver.EndEdit()}) {
        QVERIFY(!pEdit->isEnabled());
        // The mask is checked besides the text, since a masked field with no input would still
        // display its separators.
        QVERIFY(pEdit->inputMask().isEmpty());
        QCOMPARE(pEdit->displayText(), QString());
    }
}

// Saves, changes things on both pages and loads the file back. The changes go both ways, so the
// load has to set what was cleared (RSRP Index) and clear what was set (the RLC item and the end
// limit). A load that merely added to the present state would fail here.
void CSettingsTest::SavedSettingsRestoreBothPages() {
    CExportWindowDriver& driver = m_pTest->Driver();
    MakeChoices();
    const std::string strPath = m_pTest->AppFolder().GetConverterFolder() + "choice.rnf";
    Save(strPath);
    QVERIFY(std::filesystem::is_regular_file(strPath));
    QVERIFY(m_pTest->Messages().Shown().empty());

    const std::string strInitialFolder = m_pTest->AppFolder().GetConverterFolder();
    // Requests are kept in order: index 0 is the save and index 1 the later load.
    const CFileDialogRequest saveRequest = m_pFileDialog->Requests().at(0);
    QCOMPARE(saveRequest.m_nKind, FILE_DIALOG_SAVE);
    QCOMPARE(saveRequest.m_strTitle, std::string("Save Conversion Settings"));
    QCOMPARE(saveRequest.m_strFilter,
             std::string("Data Conversion Configuration Files (*.rnf)|*.rnf||"));
    QCOMPARE(saveRequest.m_strInitialFolder, strInitialFolder);
    QCOMPARE(saveRequest.m_strDefaultExtension, std::string("rnf"));
    QCOMPARE(saveRequest.m_strFileName, std::string());
    // Flags are tested one bit at a time, so further flags in the request do not matter.
    QVERIFY(saveRequest.m_nFlags & FILE_DIALOG_OVERWRITE_PROMPT);
    QVERIFY(saveRequest.m_nFlags & FILE_DIALOG_HIDE_READ_ONLY);

    // Other choices on both pages, then load the file back from page 0.
    driver.Click(22008, "button22009");
    driver.Click(22005, "radio22014");
    driver.Click(22005, "check22019");
    driver.Click(22005, "button22010");
    // Toggling a checked leaf clears it, which leaves Buffer Size and the RLC item checked before
    // the load.
    driver.ToggleTreeItem(kServingCell, QStringLiteral("RSRP Index"));
    driver.ToggleTreeItem(QStringLiteral("All"), QStringLiteral("RLC Downlink Statistics"));
    m_pFileDialog->QueuePath(strPath);
    driver.Click(22004, "button22029");

    const CFileDialogRequest loadRequest = m_pFileDialog->Requests().at(1);
    QCOMPARE(loadRequest.m_nKind, FILE_DIALOG_OPEN);
    QCOMPARE(loadRequest.m_strTitle, std::string("Load Conversion Settings"));
    QCOMPARE(loadRequest.m_strFilter, saveRequest.m_strFilter);
    QCOMPARE(loadRequest.m_strInitialFolder, strInitialFolder);
    QCOMPARE(loadRequest.m_strDefaultExtension, std::string("rnf"));
    QVERIFY(m_pTest->Messages().Shown().empty());
    QCOMPARE(driver.CurrentPage(), 0);
    // The whole list is compared, so an RLC item that survived the load would be noticed.
    QCOMPARE(driver.CheckedTreeItems(),
             QStringList({kServingCell + QStringLiteral("\\RSRP Index"),
                          kBufferStatus + QStringLiteral("\\Buffer Size")}));
    QVERIFY(driver.Control<QRadioButton>(22005, "radio22013")->isChecked());
    QCOMPARE(driver.FormatList()->currentIndex(), 1);
    QVERIFY(driver.FormatList()->isEnabled());
    QVERIFY(driver.Control<QCheckBox>(22005, "check22018")->isChecked());
    QVERIFY(driver.StartEdit()->isEnabled());
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:01.000.000.5"));
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22019")->isChecked());
    QVERIFY(!driver.EndEdit()->isEnabled());

    // The summary is filled again when the reference page is left with Next.
    driver.Click(22004, "button22003");
    driver.Click(22005, "button22007");
    QCOMPARE(driver.SummaryLines(),
             QStringList({QStringLiteral("- RSRP Index (Serving Cell Measurement)"),
                          QStringLiteral("- Buffer Size (Uplink Buffer Status)")}));
    QCOMPARE(driver.SummaryLabel("label22028"), QStringLiteral("UE Time Stamp (Fast)"));
    QCOMPARE(driver.SummaryLabel("label22024"), QStringLiteral("00:01.000.000.5"));
    // The end limit was off when the file was saved, and the one set afterwards must not reach the
    // summary.
    QCOMPARE(driver.SummaryLabel("label22025"), QStringLiteral("None"));
}

// Each row runs the test again in a new window. The word in "damage" selects how bad.rnf is made.
void CSettingsTest::FailedLoadResetsBothPages_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("file cut short") << QStringLiteral("cut");
}

void CSettingsTest::FailedLoadResetsBothPages() {
    QFETCH(QString, damage);
    CExportWindowDriver& driver = m_pTest->Driver();
    MakeChoices();
    const std::string strGood = m_pTest->AppFolder().File("good.rnf");
    Save(strGood);
    const std::string strBad = m_pTest->AppFolder().File("bad.rnf");
    // The "missing" row matches neither branch, so bad.rnf is never created and the load is given
    // a path to nothing.
    if (damage == QStringLiteral("empty")) {
        WriteFileBytes(strBad, std::string());
    } else if (damage == QStringLiteral("cut")) {
        const std::string strBytes = ReadFileBytes(strGood);
        // Takes the last three bytes off a valid file, so its start still reads well and the fault
        // shows late. This row checks that settings read before the fault do not stay on the
        // pages.
        WriteFileBytes(strBad, strBytes.substr(0, strBytes.size() - 3));
    }
    // Going back keeps the choices made earlier, so the blank pages checked below can only come
    // from the failed load.
    driver.Click(22008, "button22009");
    driver.Click(22005, "button22010");
    m_pFileDialog->QueuePath(strBad);
    driver.Click(22004, "button22029");

    const std::vector<CMessageBoxRequest> shown = m_pTest->Messages().Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].m_strText, std::string("Cannot Load Data Conversion Settings"));
    QCOMPARE(shown[0].m_strCaption, std::string("Convert Data"));
    QCOMPARE(driver.CurrentPage(), 0);
    QVERIFY(driver.CheckedTreeItems().isEmpty());
    ExpectDefaultReferencePage();
}

// Cancels a save and then a load. The request counts prove that both dialogs were really asked
// for, so the unchanged state is not due to a click that did nothing.
void CSettingsTest::CancelledDialogsChangeNothing() {
    CExportWindowDriver& driver = m_pTest->Driver();
    MakeChoices();
    m_pFileDialog->QueueCancel();
    driver.Click(22008, "button22030");
    QCOMPARE(m_pFileDialog->Requests().size(), std::size_t{1});
    // Relies on the converter folder being empty in a new test window; a file here would mean the
    // cancelled save wrote something.
    QVERIFY(std::filesystem::is_empty(m_pTest->AppFolder().GetConverterFolder()));

    driver.Click(22008, "button22009");
    driver.Click(22005, "button22010");
    m_pFileDialog->QueueCancel();
    driver.Click(22004, "button22029");
    QCOMPARE(m_pFileDialog->Requests().size(), std::size_t{2});
    QVERIFY(m_pTest->Messages().Shown().empty());
    QCOMPARE(driver.CheckedTreeItems().size(), 2);
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:01.000.000.5"));
}

// A file saved without limits holds "None" for both, and a good load puts that text in the
// disabled fields. This differs from a failed load, which leaves them blank.
void CSettingsTest::StoredNoneTextsShowInUnmaskedFields() {
    CExportWindowDriver& driver = m_pTest->Driver();
    // A file with Message Index and no limits.
    driver.ToggleTreeItem(kBufferStatus, QStringLiteral("Buffer Size"));
    driver.Click(22004, "button22003");
    driver.Click(22005, "button22007");
    const std::string strPath = m_pTest->AppFolder().File("plain.rnf");
    Save(strPath);

    // Loaded while the page shows the UE time stamp with both limits on.
    driver.Click(22008, "button22009");
    // Gives both fields a time stamp mask before the load. The mask has to be removed for "None"
    // to show, as a mask made for digits would not take its letters.
    driver.Click(22005, "radio22013");
    driver.Click(22005, "check22018");
    driver.Click(22005, "check22019");
    driver.Click(22005, "button22010");
    m_pFileDialog->QueuePath(strPath);
    driver.Click(22004, "button22029");

    QVERIFY(m_pTest->Messages().Shown().empty());
    QVERIFY(driver.Control<QRadioButton>(22005, "radio22012")->isChecked());
    QVERIFY(!driver.FormatList()->isEnabled());
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22018")->isChecked());
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22019")->isChecked());
    for (QLineEdit* pEdit : {driver.StartEdit(), driver.EndEdit()}) {
        QVERIFY(!pEdit->isEnabled());
        QVERIFY(pEdit->inputMask().isEmpty());
        QCOMPARE(pEdit->displayText(), QStringLiteral("None"));
    }
}

// Calls NextPage on the view instead of clicking Next, to reach the summary with incomplete pages.
// The save button then has to find the problem itself, and the empty request list shows that it
// does so before asking for a file.
void CSettingsTest::SaveChecksThePagesFirst() {
    CExportWindowDriver& driver = m_pTest->Driver();
    // The summary reached without a checked parameter.
    m_pTest->Driver().Window()->GetView()->NextPage(0);
    m_pTest->Driver().Window()->GetView()->NextPage(1);
    driver.Click(22008, "button22030");
    QCOMPARE(m_pTest->MessageTexts(), QStringList({QStringLiteral("Please select parameters.")}));
    QVERIFY(m_pFileDialog->Requests().empty());

    // And with a failing limit: the reference page's message, no dialog.
    driver.Click(22008, "button22009");
    // Turns the start limit on but leaves its field empty. A parameter is checked as well this
    // time, so the save gets past the first message and reaches the one about the limit.
    driver.Click(22005, "check22018");
    driver.Click(22005, "button22010");
    driver.ToggleTreeItem(kBufferStatus, QStringLiteral("Buffer Size"));
    m_pTest->Driver().Window()->GetView()->NextPage(0);
    m_pTest->Driver().Window()->GetView()->NextPage(1);
    driver.Click(22008, "button22030");
    // Takes the last text because the message from the first part is still in the record.
    QCOMPARE(m_pTest->MessageTexts().last(),
             QStringLiteral("Please enter a start point value, or uncheck the 'Set Start "
                            "Point' checkbox."));
    QVERIFY(m_pFileDialog->Requests().empty());
}

// The dialog's answer is accepted, but its folder does not exist, so the failure comes from
// writing the file. One message is expected, and the wizard stays on the summary.
void CSettingsTest::SaveThatCannotWriteIsReported() {
    MakeChoices();
    Save(m_pTest->AppFolder().File("no such folder/choice.rnf"));
    const std::vector<CMessageBoxRequest> shown = m_pTest->Messages().Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].m_strText, std::string("Cannot Save Data Conversion Settings"));
    QCOMPARE(shown[0].m_strCaption, std::string("Convert Data"));
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_NONE);
    QCOMPARE(m_pTest->Driver().CurrentPage(), 2);
}

void CSettingsTest::QtDialogSavesATypedNameWithTheExtensionAndLoadShowsIt() {
    CQtFileDialogPresenter qtDialog;
    // Replaces the answering dialog with the real Qt one for this test. The presenter is set by
    // address, so qtDialog has to live as long as it is in use.
    IFileDialogPresenter* pPrevious = SetFileDialogPresenter(&qtDialog);
    const std::string strFolder = m_pTest->AppFolder().GetConverterFolder();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any dialog lists the folder.
    std::ofstream(strFolder + "other.txt") << "not settings";
    MakeChoices();

    // "name" typed into the save dialog.
    WhenFileDialogShown([](QFileDialog* pDialog) {
        // Qt's own name for the file name field. Return accepts the dialog, which lets the click
        // on the save button come back.
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        pName->setText(QStringLiteral("name"));
        QTest::keyClick(pName, Qt::Key_Return);
    });
    m_pTest->Driver().Click(22008, "button22030");
    // The two checks together show that the extension was added to the typed name, giving
    // name.rnf, and that no file called plain "name" was written beside it.
    QVERIFY(std::filesystem::is_regular_file(strFolder + "name.rnf"));
    QVERIFY(!std::filesystem::exists(strFolder + "name"));
    QVERIFY(m_pTest->Messages().Shown().empty());

    // The load dialog's filter shows it (and not the other file); choosing it loads it.
    CExportWindowDriver& driver = m_pTest->Driver();
    driver.Click(22008, "button22009");
    driver.Click(22005, "button22010");
    // Unchecks RSRP Index, so the final comparison can hold only if the load brings it back.
    driver.ToggleTreeItem(kServingCell, QStringLiteral("RSRP Index"));
    QStringList shown;
    // Capturing a local by reference works because the click on the load button does not return
    // until the dialog is closed, and the lambda runs within that time.
    WhenFileDialogShown([&shown](QFileDialog* pDialog) {
        (void)QTest::qWaitFor([&] { return !ShownFiles(pDialog).isEmpty(); }, 5000);
        // Qt fills the list in the background, hence the wait above. The names are copied while
        // the dialog is open and compared later in the test itself: a failed check in here would
        // leave just the lambda, with the dialog still open.
        shown = ShownFiles(pDialog);
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        pName->setText(QStringLiteral("name.rnf"));
        QTest::keyClick(pName, Qt::Key_Return);
    });
    driver.Click(22004, "button22029");
    // Put back before qtDialog goes out of scope, so that no pointer to it remains.
    SetFileDialogPresenter(pPrevious);
    // An exact match: the list must hold name.rnf and leave out other.txt, which lies in the same
    // folder.
    QCOMPARE(shown, QStringList({QStringLiteral("name.rnf")}));
    QVERIFY(m_pTest->Messages().Shown().empty());
    QCOMPARE(driver.CheckedTreeItems(),
             QStringList({kServingCell + QStringLiteral("\\RSRP Index"),
                          kBufferStatus + QStringLiteral("\\Buffer Size")}));
}

// Supplies a main that creates the QApplication and runs the private slots. The moc file is
// included after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(CSettingsTest)
#include "SettingsTest.moc"
