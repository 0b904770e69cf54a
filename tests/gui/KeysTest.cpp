// The keyboard on the pages of the real window: where the focus starts on each page, and
// Return and Enter pressing the focused push button, or the page's default button where
// the focused control leaves the key unused.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "tests/gui/support/AnsweringFileDialog.h"
#include "tests/gui/support/GuiTestWindow.h"
#include "tests/gui/support/RecordingShell.h"
#include "tests/gui/support/TestLogs.h"

namespace {

const QString kParameterGroup = QStringLiteral("Serving Cell Measurement");
const QString kParameter = QStringLiteral("Physical Cell Id");

// Presses a key on the widget that has the focus.
void PressOnFocus(Qt::Key nKey, Qt::KeyboardModifiers nModifiers = Qt::NoModifier) {
    QWidget* pFocus = QApplication::focusWidget();
    QVERIFY(pFocus);
    QTest::keyClick(pFocus, nKey, nModifiers);
}

}  // namespace

class CKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void FocusStartsWhereAUserStartsOnEachPage();
    void ReturnPressesTheFocusedButton();
    void ReturnElsewherePressesThePageDefault();

  private:
    void Focus(int nDialogId, const char* pszName);

    std::unique_ptr<CGuiTestWindow> m_pTest;
    std::unique_ptr<CAnsweringFileDialog> m_pFileDialog;
    std::unique_ptr<CRecordingShell> m_pShell;
};

void CKeysTest::init() {
    m_pTest = std::make_unique<CGuiTestWindow>();
    m_pFileDialog = std::make_unique<CAnsweringFileDialog>();
    m_pShell = std::make_unique<CRecordingShell>();
}

void CKeysTest::cleanup() {
    m_pShell.reset();
    m_pFileDialog.reset();
    m_pTest.reset();
}

void CKeysTest::Focus(int nDialogId, const char* pszName) {
    auto* pControl = m_pTest->Driver().Control<QWidget>(nDialogId, pszName);
    QVERIFY(pControl);
    pControl->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), pControl);
}

void CKeysTest::FocusStartsWhereAUserStartsOnEachPage() {
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    QCOMPARE(QApplication::focusWidget(), driver.Tree());

    driver.ToggleTreeItem(kParameterGroup, kParameter);
    driver.Click(22004, "button22003");
    QCOMPARE(QApplication::focusWidget(), driver.Control<QWidget>(22005, "radio22012"));
    // Tab then follows the template's order: the reference choice, then the Format list.
    driver.Click(22005, "radio22013");
    driver.Control<QWidget>(22005, "radio22013")->setFocus(Qt::TabFocusReason);
    PressOnFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), driver.Control<QWidget>(22005, "combo22015"));

    driver.Click(22005, "button22007");
    QCOMPARE(QApplication::focusWidget(), driver.Control<QWidget>(22008, "button22006"));
    // Back on the reference page the focus is on the reference chosen.
    driver.Click(22008, "button22009");
    QCOMPARE(QApplication::focusWidget(), driver.Control<QWidget>(22005, "radio22013"));
    driver.Click(22005, "button22010");
    QCOMPARE(QApplication::focusWidget(), driver.Tree());
}

void CKeysTest::ReturnPressesTheFocusedButton() {
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    // "Load Settings" asks for a file (answered with cancel).
    Focus(22004, "button22029");
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(m_pFileDialog->Requests().size(), std::size_t{1});
    QCOMPARE(driver.CurrentPage(), 0);

    // Enter (the keypad's) on "Next  >".
    driver.ToggleTreeItem(kParameterGroup, kParameter);
    Focus(22004, "button22003");
    PressOnFocus(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(driver.CurrentPage(), 1);
    Focus(22005, "button22010");
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(driver.CurrentPage(), 0);
    driver.Click(22004, "button22003");
    Focus(22005, "button22007");
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(driver.CurrentPage(), 2);

    // "Save Settings", "<  Back", then "Cancel", which closes the window.
    Focus(22008, "button22030");
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(m_pFileDialog->Requests().size(), std::size_t{2});
    Focus(22008, "button22009");
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(driver.CurrentPage(), 1);
    Focus(22005, "button2");
    PressOnFocus(Qt::Key_Return);
    QTRY_VERIFY(driver.IsGone());
    QVERIFY(m_pTest->Messages().Shown().empty());
}

void CKeysTest::ReturnElsewherePressesThePageDefault() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 3);
    m_pTest->Viewer().GetCurrentLog().SetPath(strLog);
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();

    // The tree: "Next  >", which first checks the choice.
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(m_pTest->MessageTexts(), QStringList({QStringLiteral("Please select parameters.")}));
    QCOMPARE(driver.CurrentPage(), 0);
    m_pTest->Messages().Clear();
    driver.ToggleTreeItem(kParameterGroup, kParameter);
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(driver.CurrentPage(), 1);

    // A limit field: "Next  >", which checks the limits.
    driver.Click(22005, "check22018");
    driver.StartEdit()->setFocus();
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QStringLiteral("Please enter a start point value, or uncheck the "
                                         "'Set Start Point' checkbox.")}));
    QCOMPARE(driver.CurrentPage(), 1);
    m_pTest->Messages().Clear();
    driver.Type(driver.StartEdit(), QStringLiteral("1"));
    PressOnFocus(Qt::Key_Return);
    QCOMPARE(driver.CurrentPage(), 2);

    // The summary list: "Convert Data".
    driver.Control<QListWidget>(22008, "list22026")->setFocus();
    PressOnFocus(Qt::Key_Return);
    QTRY_COMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion completed"));
}

QTEST_MAIN(CKeysTest)
#include "KeysTest.moc"
