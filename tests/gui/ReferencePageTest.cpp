// The reference and limits page in the real window: each check of its entries with its
// message, caption and focus, and the masked fields as the reference and format change.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "tests/gui/support/GuiTestWindow.h"

namespace {

// Drives the real export window through its reference and limits page and compares what the page
// shows, asks and passes on with expected texts. Each test gets a fresh window, opens the page
// with one parameter checked, picks a reference, then switches limits on and types into them.
// Pressing button22007 then either shows a message and stays on page 1 or moves on to the summary,
// page 2. The reference has to be picked before the limits, because clicking a reference switches
// both limits off. Masked fields are judged by their displayed text, which includes the fixed
// characters and the untyped zeros.
const char* const kStartEmpty =
    "Please enter a start point value, or uncheck the 'Set Start Point' checkbox.";
const char* const kEndEmpty =
    "Please enter an end point value, or uncheck the 'Set End Point' checkbox.";
const char* const kOrder = "End point value must be greater or equal to start point value.";

// Where the focus is expected after button22007 was pressed. FOCUS_UNCHANGED means it is still on
// that button, since the test puts it there before the click. The rows store the values as int,
// which Qt Test can hold without registering the enum as a metatype.
enum Focus { FOCUS_UNCHANGED, FOCUS_START, FOCUS_END };

// How the cursor gets to the start of a limit field before typing.
enum CursorStart { CURSOR_HOME, CURSOR_CLICK_LEFT_EDGE, CURSOR_ALL_SELECTED };

// The input positions of a line edit's input mask ('9' and 'N'; a backslash makes the next
// character a fixed one).
QList<int> InputPositions(const QString& inputMask) {
    // nShown counts displayed characters while i walks the mask, and the two drift apart at each
    // backslash, which takes a place in the mask but not on the screen. For the mask \0\xNNNN the
    // result is 2, 3, 4, 5.
    QList<int> positions;
    int nShown = 0;
    // A semicolon ends the visible part of a Qt input mask; what follows it only names the blank
    // character. An escaped semicolon does not stop the loop, because the backslash branch steps
    // over it.
    for (int i = 0; i < inputMask.size() && inputMask[i] != QLatin1Char(';'); ++i, ++nShown) {
        if (inputMask[i] == QLatin1Char('\\')) {
            ++i;
        } else if (inputMask[i] == QLatin1Char('9') || inputMask[i] == QLatin1Char('N')) {
            // Only these two mask characters count as input. Any other one is taken as a fixed
            // character, so a mask using further input letters needs them added to the condition
            // above.
            positions.append(nShown);
        }
    }
    return positions;
}

// What a masked field shows after the keys were typed from its start over the text it
// showed: each key in the next input position.
QString TypedIntoMask(const QLineEdit* pEdit, QString shown, const QString& keys) {
    // Assumes the mask accepts each key; it computes a position, not whether the character is
    // allowed. With "00:00.000.000" shown, the keys 0001250000 go to positions 0, 1, 3, 4, 6, 7,
    // 8, 10, 11 and 12 and give "00:01.250.000".
    const QList<int> positions = InputPositions(pEdit->inputMask());
    for (int i = 0; i < keys.size() && i < positions.size(); ++i) {
        shown[positions[i]] = keys[i];
    }
    return shown;
}

// Indexed by the reference number used in the test rows: 0 is Message Index, 1 is UE Time Stamp, 2
// is SFN.
const char* const kRadios[] = {"radio22012", "radio22013", "radio22014"};

}  // namespace

// Qt Test runs the private slots as tests, except init, cleanup and the _data slots, which prepare
// them. The helpers sit outside the slots section so that they are not run as tests themselves.
class CReferencePageTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function and again before each data row, so messages and
    // typed limits of one row cannot reach the next.
    void init();
    void cleanup();

    // Qt Test pairs a _data slot with its test by name, so renaming one without the other leaves
    // the test without its rows.
    void ChecksOfTheEntries_data();
    void ChecksOfTheEntries();
    void NewPageShowsMessageIndexWithoutLimits();
    void ReferenceChangesClearTheLimitsAndResetTheFields();
    void FormatChangesKeepTheCheckBoxesAndResetTheFields();
    void MaskedFieldsTakeOnlyTheirCharacters();
    void TypedCharactersLandInTheInputPositions_data();
    void TypedCharactersLandInTheInputPositions();
    void WholeDisplayedTextsReachTheSummary_data();
    void WholeDisplayedTextsReachTheSummary();
    void FormatListHoldsTheFourClockFormats();

  private:
    // The window on the reference page, with one parameter checked.
    void OpenReferencePage();
    // Chooses a reference (0 to 2) and a format item (-1: leaves the list alone).
    void ChooseReference(int nReference, int nFormat);
    // Switches a limit on and types its text. With bOn false it does nothing, and with an empty
    // text it only clicks the check box.
    void SetLimit(const char* pszCheckBox, QLineEdit* pEdit, bool bOn, const QString& text);

    // Owns the window under test. References and widget pointers taken from its driver must not be
    // kept beyond the current test or row.
    std::unique_ptr<CGuiTestWindow> m_pTest;
};

void CReferencePageTest::init() {
    m_pTest = std::make_unique<CGuiTestWindow>();
}

void CReferencePageTest::cleanup() {
    m_pTest.reset();
}

void CReferencePageTest::OpenReferencePage() {
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    // The first page refuses to go on while no parameter is checked, so one is toggled before the
    // button is clicked.
    driver.ToggleTreeItem(QStringLiteral("Uplink Buffer Status"), QStringLiteral("Buffer Size"));
    driver.Click(22004, "button22003");
    // A failed comparison returns only from this helper, not from the test that called it.
    QCOMPARE(driver.CurrentPage(), 1);
}

void CReferencePageTest::ChooseReference(int nReference, int nFormat) {
    CExportWindowDriver& driver = m_pTest->Driver();
    // The click matters even if the radio button is already on: it clears both limits and resets
    // both fields.
    driver.Click(22005, kRadios[nReference]);
    // The format list is enabled only for reference 1, so rows for the other references pass -1.
    // With reference 1, -1 keeps the item currently selected.
    if (nFormat >= 0) {
        driver.FormatList()->setCurrentIndex(nFormat);
    }
}

void CReferencePageTest::SetLimit(const char* pszCheckBox, QLineEdit* pEdit, bool bOn,
                                  const QString& text) {
    CExportWindowDriver& driver = m_pTest->Driver();
    if (!bOn) {
        return;
    }
    // A click toggles the check box, so the limit must be off when this is called; a second call
    // for the same limit would switch it off.
    driver.Click(22005, pszCheckBox);
    if (text.isEmpty()) {
        return;
    }
    // Read after the check box click and before typing, because the expected text is built by
    // laying the keys over what the field showed.
    const QString before = pEdit->displayText();
    driver.Type(pEdit, text);
    // Every key reached the field: in order into the input positions of a masked one.
    if (!pEdit->inputMask().isEmpty()) {
        // Catches a key that was refused or shifted here, before it could show up as a misleading
        // message later. The failure ends only this helper, so a caller that must stop has to ask
        // Qt Test for it.
        QCOMPARE(pEdit->displayText(), TypedIntoMask(pEdit, before, text));
    }
}

void CReferencePageTest::ChecksOfTheEntries_data() {
    // The names and types of the columns must match the QFETCH lines of the test, and each row
    // must stream its values in this order.
    QTest::addColumn<int>("reference");  // 0 Message Index, 1 UE Time Stamp, 2 SFN
    QTest::addColumn<int>("format");     // -1: the list is left alone
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<QString>("startKeys");
    QTest::addColumn<bool>("endOn");
    QTest::addColumn<QString>("endKeys");
    QTest::addColumn<QString>("message");  // empty: the check passes
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("focus");

    const QString convertData = QStringLiteral("Convert Data");
    const QString none;
    const QString startEmpty = QString::fromLatin1(kStartEmpty);
    const QString endEmpty = QString::fromLatin1(kEndEmpty);
    const QString order = QString::fromLatin1(kOrder);
    const QString indexStart =
        QStringLiteral("Message Index start value must be a positive integer.");

    // Typed keys: unmasked fields get the text, masked ones the keys from their first position.
    QTest::newRow("start empty, message index") << 0 << -1 << true << none << false << none
                                                << startEmpty << convertData << int(FOCUS_START);
    // Only Message Index and Ticks have unmasked fields, so only these can be empty; a masked
    // field shows its zeros from the start.
    QTest::newRow("start empty, ticks")
        << 1 << 3 << true << none << false << none << startEmpty << convertData << int(FOCUS_START);
    QTest::newRow("start -1") << 0 << -1 << true << QStringLiteral("-1") << false << none
                              << indexStart << convertData << int(FOCUS_START);
    QTest::newRow("start +5") << 0 << -1 << true << QStringLiteral("+5") << false << none
                              << indexStart << convertData << int(FOCUS_START);
    QTest::newRow("start 1.0") << 0 << -1 << true << QStringLiteral("1.0") << false << none
                               << indexStart << convertData << int(FOCUS_START);
    QTest::newRow("start with a leading blank")
        << 0 << -1 << true << QStringLiteral(" 7") << false << none << indexStart << convertData
        << int(FOCUS_START);
    QTest::newRow("ticks start 12a")
        << 1 << 3 << true << QStringLiteral("12a") << false << none
        << QStringLiteral("UE Time Stamp (Ticks) start value must be a positive integer.")
        << convertData << int(FOCUS_START);
    // The mask takes any letter or digit, so "G" gets into the field and it is the check on
    // button22007 that has to refuse it.
    QTest::newRow("sfn start 0x00G1")
        << 2 << -1 << true << QStringLiteral("00G1") << false << none
        << QStringLiteral("SFN (Diag Counter) start value must be a hexadecimal number")
        << convertData << int(FOCUS_START);
    // Both limits are at fault here, "x" at the start and nothing at the end, yet only the start's
    // message is expected: the start is checked first.
    QTest::newRow("a failing start hides the end's fault")
        << 0 << -1 << true << QStringLiteral("x") << true << none << indexStart << convertData
        << int(FOCUS_START);
    QTest::newRow("end empty") << 0 << -1 << true << QStringLiteral("5") << true << none << endEmpty
                               << convertData << int(FOCUS_END);
    QTest::newRow("end empty, no start")
        << 0 << -1 << false << none << true << none << endEmpty << convertData << int(FOCUS_END);
    // The start is valid, so that the check gets as far as the end value.
    QTest::newRow("sfn end 0x0Z00")
        << 2 << -1 << true << QStringLiteral("0001") << true << QStringLiteral("0Z00")
        << QStringLiteral("SFN (Diag Counter) end value must be a hexadecimal number")
        << convertData << int(FOCUS_END);
    // Unlike the other rows with a faulty end value, this one expects an empty caption and the
    // focus still on the button.
    QTest::newRow("end not decimal: default caption, focus stays")
        << 0 << -1 << false << none << true << QStringLiteral("x")
        << QStringLiteral("Message Index end value must be a positive integer.") << QString()
        << int(FOCUS_UNCHANGED);
    QTest::newRow("decimal order")
        << 0 << -1 << true << QStringLiteral("20") << true << QStringLiteral("10") << order
        << convertData << int(FOCUS_UNCHANGED);
    // Reads as 00:01.000.000 against 00:00.999.999. The second field decides, although both later
    // fields are larger in the end value.
    QTest::newRow("four-field time order")
        << 1 << 0 << true << QStringLiteral("0001000000") << true << QStringLiteral("0000999999")
        << order << convertData << int(FOCUS_UNCHANGED);
    QTest::newRow("five-field time order, tenths decide")
        << 1 << 1 << true << QStringLiteral("00010000005") << true << QStringLiteral("00010000003")
        << order << convertData << int(FOCUS_UNCHANGED);
    QTest::newRow("marroq time order")
        << 1 << 2 << true << QStringLiteral("00020000000") << true << QStringLiteral("00010000009")
        << order << convertData << int(FOCUS_UNCHANGED);
    // 0x0100 is 256 and 0x00ff is 255, so the start is one too large.
    QTest::newRow("sfn order") << 2 << -1 << true << QStringLiteral("0100") << true
                               << QStringLiteral("00ff") << order << convertData
                               << int(FOCUS_UNCHANGED);

    // Zero is accepted, although the message for bad values speaks of a positive integer.
    QTest::newRow("start 0 passes") << 0 << -1 << true << QStringLiteral("0") << false << none
                                    << none << none << int(FOCUS_UNCHANGED);
    // Both are 255: the case of the hexadecimal digits makes no difference, and equal limits are a
    // valid range.
    QTest::newRow("equal sfn values pass")
        << 2 << -1 << true << QStringLiteral("00ff") << true << QStringLiteral("00FF") << none
        << none << int(FOCUS_UNCHANGED);
    QTest::newRow("five-field time: the first field decides")
        << 1 << 1 << true << QStringLiteral("00010000005") << true << QStringLiteral("00020000003")
        << none << none << int(FOCUS_UNCHANGED);
    QTest::newRow("equal four-field times pass")
        << 1 << 0 << true << QStringLiteral("0001000000") << true << QStringLiteral("0001000000")
        << none << none << int(FOCUS_UNCHANGED);
    // With the start off there is nothing to compare the end with. The value is the largest that
    // fits in 32 unsigned bits.
    QTest::newRow("one limit takes any value")
        << 0 << -1 << false << none << true << QStringLiteral("4294967295") << none << none
        << int(FOCUS_UNCHANGED);
    // The Ticks fields are empty here, which is no fault while their check boxes are off.
    QTest::newRow("no limits on ticks")
        << 1 << 3 << false << none << false << none << none << none << int(FOCUS_UNCHANGED);
}

void CReferencePageTest::ChecksOfTheEntries() {
    QFETCH(int, reference);
    QFETCH(int, format);
    QFETCH(bool, startOn);
    QFETCH(QString, startKeys);
    QFETCH(bool, endOn);
    QFETCH(QString, endKeys);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(int, focus);

    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    ChooseReference(reference, format);
    SetLimit("check22018", driver.StartEdit(), startOn, startKeys);
    SetLimit("check22019", driver.EndEdit(), endOn, endKeys);
    // A failure inside the helpers returned only from them. Without this the test would go on with
    // wrong entries and report further, misleading failures.
    if (QTest::currentTestFailed()) {
        return;
    }
    // Taken before the click, to show afterwards that a refused entry is left as it was typed.
    const QString startShown = driver.StartEdit()->displayText();
    const QString endShown = driver.EndEdit()->displayText();

    auto* pNext = driver.Control<QPushButton>(22005, "button22007");
    // Gives the focus a known place, which the rows with FOCUS_UNCHANGED then expect to find
    // again.
    pNext->setFocus();
    driver.Click(22005, "button22007");

    const std::vector<CMessageBoxRequest> shown = m_pTest->Messages().Shown();
    if (message.isEmpty()) {
        // The inner condition guards shown[0], as QVERIFY2 may evaluate its description even when
        // the check passes.
        QVERIFY2(shown.empty(), shown.empty() ? "" : shown[0].m_strText.c_str());
        QCOMPARE(driver.CurrentPage(), 2);
        return;
    }
    // Exactly one message: the first fault ends the checks, so a user never gets two boxes for one
    // click.
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(shown[0].m_strText), message);
    QCOMPARE(QString::fromStdString(shown[0].m_strCaption), caption);
    QCOMPARE(shown[0].m_nButtons, MSGBOX_BUTTONS_OK);
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_NONE);
    QVERIFY(shown[0].m_pOwner == driver.Page(22005));

    // The wizard stays, nothing on the page changes, and the focus goes where the check says.
    QCOMPARE(driver.CurrentPage(), 1);
    QCOMPARE(driver.StartEdit()->displayText(), startShown);
    QCOMPARE(driver.EndEdit()->displayText(), endShown);
    // The cast gives the branches a common type; a QLineEdit pointer and a QPushButton pointer
    // have none of their own.
    QWidget* pExpectedFocus = focus == FOCUS_START ? driver.StartEdit()
                              : focus == FOCUS_END ? driver.EndEdit()
                                                   : static_cast<QWidget*>(pNext);
    QCOMPARE(QApplication::focusWidget(), pExpectedFocus);
}

void CReferencePageTest::NewPageShowsMessageIndexWithoutLimits() {
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    QVERIFY(driver.Control<QRadioButton>(22005, "radio22012")->isChecked());
    // The format applies to the time stamp reference only, so the list and its label start
    // disabled.
    QVERIFY(!driver.FormatList()->isEnabled());
    QVERIFY(!driver.Control<QLabel>(22005, "label22016")->isEnabled());
    QCOMPARE(driver.FormatList()->currentIndex(), 0);
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22018")->isChecked());
    QVERIFY(!driver.Control<QCheckBox>(22005, "check22019")->isChecked());
    for (QLineEdit* pEdit : {driver.StartEdit(), driver.EndEdit()}) {
        QVERIFY(!pEdit->isEnabled());
        QVERIFY(pEdit->inputMask().isEmpty());
        QCOMPARE(pEdit->displayText(), QString());
    }
}

void CReferencePageTest::ReferenceChangesClearTheLimitsAndResetTheFields() {
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    auto* pStartCheck = driver.Control<QCheckBox>(22005, "check22018");
    auto* pEndCheck = driver.Control<QCheckBox>(22005, "check22019");

    // The format list still stands at its first item, which is why the fields show the four-field
    // text without a last single digit.
    ChooseReference(1, -1);
    QVERIFY(driver.FormatList()->isEnabled());
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:00.000.000"));
    QCOMPARE(driver.EndEdit()->displayText(), QStringLiteral("00:00.000.000"));
    SetLimit("check22018", driver.StartEdit(), true, QStringLiteral("0001250000"));
    SetLimit("check22019", driver.EndEdit(), true, QStringLiteral("0002000000"));
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:01.250.000"));

    // To Message Index and back: both limits off, both fields with the initial text.
    ChooseReference(0, -1);
    QVERIFY(!pStartCheck->isChecked());
    QVERIFY(!pEndCheck->isChecked());
    QVERIFY(driver.StartEdit()->inputMask().isEmpty());
    QCOMPARE(driver.StartEdit()->displayText(), QString());
    ChooseReference(1, -1);
    QVERIFY(!pStartCheck->isChecked());
    QVERIFY(!driver.StartEdit()->isEnabled());
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:00.000.000"));
    QCOMPARE(driver.EndEdit()->displayText(), QStringLiteral("00:00.000.000"));

    // Clicking the reference already chosen clears the limits too.
    SetLimit("check22018", driver.StartEdit(), true, QStringLiteral("0003"));
    ChooseReference(1, -1);
    QVERIFY(!pStartCheck->isChecked());
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:00.000.000"));

    ChooseReference(2, -1);
    QVERIFY(!driver.FormatList()->isEnabled());
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("0x0000"));
    QCOMPARE(driver.EndEdit()->displayText(), QStringLiteral("0x0000"));
}

void CReferencePageTest::FormatChangesKeepTheCheckBoxesAndResetTheFields() {
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    ChooseReference(1, 0);
    // Both fields get a text other than the initial one, so the first format change below has
    // something to reset.
    SetLimit("check22018", driver.StartEdit(), true, QStringLiteral("0001"));
    SetLimit("check22019", driver.EndEdit(), true, QStringLiteral("0002"));

    struct CFormatCase {
        int nFormat;
        const char* pszInitialText;  // null: no mask
    };
    // The order covers masked to masked, masked to unmasked with Ticks, and unmasked back to
    // masked.
    const CFormatCase cases[] = {
        {1, "00:00.000.000.0"}, {2, "00:00.000.000.0"}, {3, nullptr}, {0, "00:00.000.000"}};
    for (const CFormatCase& formatCase : cases) {
        driver.FormatList()->setCurrentIndex(formatCase.nFormat);
        QVERIFY(driver.Control<QCheckBox>(22005, "check22018")->isChecked());
        QVERIFY(driver.Control<QCheckBox>(22005, "check22019")->isChecked());
        for (QLineEdit* pEdit : {driver.StartEdit(), driver.EndEdit()}) {
            QVERIFY(pEdit->isEnabled());
            if (formatCase.pszInitialText) {
                QVERIFY(!pEdit->inputMask().isEmpty());
                QCOMPARE(pEdit->displayText(), QString::fromLatin1(formatCase.pszInitialText));
            } else {
                QVERIFY(pEdit->inputMask().isEmpty());
                QCOMPARE(pEdit->displayText(), QString());
            }
        }
    }

    // Ticks leaves both limits on with empty fields: the start's message, then the end's.
    driver.FormatList()->setCurrentIndex(3);
    driver.Click(22005, "button22007");
    // Switches the start limit off, so that the next click gets past the start and reaches the
    // empty end.
    driver.Click(22005, "check22018");
    driver.Click(22005, "button22007");
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QString::fromLatin1(kStartEmpty), QString::fromLatin1(kEndEmpty)}));
    QCOMPARE(driver.CurrentPage(), 1);
}

void CReferencePageTest::MaskedFieldsTakeOnlyTheirCharacters() {
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    ChooseReference(1, 1);
    // The empty text only switches the limit on, which enables the field and leaves its initial
    // text in place.
    SetLimit("check22018", driver.StartEdit(), true, QString());
    // Digit positions refuse letters; the fixed characters stay.
    driver.Type(driver.StartEdit(), QStringLiteral("ab"));
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("00:00.000.000.0"));
    driver.Type(driver.StartEdit(), QStringLiteral("12345678901"));
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("12:34.567.890.1"));

    // The counter's positions take letters and digits, not signs; "0x" cannot be typed over.
    ChooseReference(2, -1);
    SetLimit("check22018", driver.StartEdit(), true, QString());
    driver.Type(driver.StartEdit(), QStringLiteral("-+"));
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("0x0000"));
    driver.Type(driver.StartEdit(), QStringLiteral("zQ9a"));
    // "z" and "Q" are no hexadecimal digits but are shown all the same; the mask limits the kind
    // of character, not the value.
    QCOMPARE(driver.StartEdit()->displayText(), QStringLiteral("0xzQ9a"));
}

void CReferencePageTest::TypedCharactersLandInTheInputPositions_data() {
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("cursorStart");
    QTest::addColumn<QString>("keys");
    // Were the first "0" swallowed by the fixed one, the remaining keys would move one place left
    // and the field would show "0x0ff0".
    QTest::addColumn<QString>("expected");
    // A key equal to a fixed character ("0" of "0x") still goes to an input position.
    QTest::newRow("sfn after Home")
        << 2 << -1 << int(CURSOR_HOME) << QStringLiteral("00ff") << QStringLiteral("0x00ff");
    QTest::newRow("sfn after a click at the left edge")
        << 2 << -1 << int(CURSOR_CLICK_LEFT_EDGE) << QStringLiteral("00ff")
        << QStringLiteral("0x00ff");
    QTest::newRow("sfn over the whole text selected")
        << 2 << -1 << int(CURSOR_ALL_SELECTED) << QStringLiteral("01fF")
        << QStringLiteral("0x01fF");
    QTest::newRow("slow time after a click at the left edge")
        << 1 << 0 << int(CURSOR_CLICK_LEFT_EDGE) << QStringLiteral("0001250000")
        << QStringLiteral("00:01.250.000");
    QTest::newRow("fast time over the whole text selected")
        << 1 << 1 << int(CURSOR_ALL_SELECTED) << QStringLiteral("01020030045")
        << QStringLiteral("01:02.003.004.5");
    // Ten zeros and a one: the last digit lands right only if none of the zeros before it was lost
    // or skipped.
    QTest::newRow("marroq time after Home")
        << 1 << 2 << int(CURSOR_HOME) << QStringLiteral("00000000001")
        << QStringLiteral("00:00.000.000.1");
}

void CReferencePageTest::TypedCharactersLandInTheInputPositions() {
    QFETCH(int, reference);
    QFETCH(int, format);
    QFETCH(int, cursorStart);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    ChooseReference(reference, format);
    driver.Click(22005, "check22018");
    QLineEdit* pEdit = driver.StartEdit();
    pEdit->setFocus();
    switch (cursorStart) {
        case CURSOR_HOME:
            // End first moves the cursor away from the start, so that Home really has to bring it
            // back.
            QTest::keyClick(pEdit, Qt::Key_End);
            QTest::keyClick(pEdit, Qt::Key_Home);
            break;
        case CURSOR_CLICK_LEFT_EDGE:
            QTest::keyClick(pEdit, Qt::Key_End);
            // One pixel from the left edge at half height, in front of the first fixed character.
            QTest::mouseClick(pEdit, Qt::LeftButton, Qt::NoModifier,
                              QPoint(1, pEdit->height() / 2));
            break;
        default:
            pEdit->selectAll();
            break;
    }
    // Selecting the whole text leaves the cursor at its end, so position 0 is expected only for
    // the other two starts.
    if (cursorStart != CURSOR_ALL_SELECTED) {
        QCOMPARE(pEdit->cursorPosition(), 0);
    }
    // The keys go straight to the field instead of through the driver's typing, so the cursor
    // start prepared above is the one under test.
    QTest::keyClicks(pEdit, keys);
    QCOMPARE(pEdit->displayText(), expected);

    // The summary shows the limit as typed.
    driver.Click(22005, "button22007");
    QCOMPARE(driver.CurrentPage(), 2);
    QCOMPARE(driver.SummaryLabel("label22024"), expected);
}

void CReferencePageTest::WholeDisplayedTextsReachTheSummary_data() {
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("startKeys");
    QTest::addColumn<QString>("referenceName");
    QTest::addColumn<QString>("startText");
    QTest::newRow("slow") << 1 << 0 << QStringLiteral("0001250000")
                          << QStringLiteral("UE Time Stamp (Slow)")
                          << QStringLiteral("00:01.250.000");
    QTest::newRow("fast") << 1 << 1 << QStringLiteral("0500000000")
                          << QStringLiteral("UE Time Stamp (Fast)")
                          << QStringLiteral("05:00.000.000.0");
    // One key is enough: the untyped zeros and the fixed characters belong to the limit and reach
    // the summary as well.
    QTest::newRow("marroq, only the first digits typed")
        << 1 << 2 << QStringLiteral("1") << QStringLiteral("UE Time Stamp (Marroq)")
        << QStringLiteral("10:00.000.000.0");
    QTest::newRow("sfn") << 2 << -1 << QStringLiteral("1a2b")
                         << QStringLiteral("SFN (Diag Counter)") << QStringLiteral("0x1a2b");
    QTest::newRow("ticks") << 1 << 3 << QStringLiteral("123456")
                           << QStringLiteral("UE Time Stamp (Ticks)") << QStringLiteral("123456");
    QTest::newRow("message index") << 0 << -1 << QStringLiteral("42")
                                   << QStringLiteral("Message Index") << QStringLiteral("42");
}

void CReferencePageTest::WholeDisplayedTextsReachTheSummary() {
    QFETCH(int, reference);
    QFETCH(int, format);
    QFETCH(QString, startKeys);
    QFETCH(QString, referenceName);
    QFETCH(QString, startText);
    OpenReferencePage();
    CExportWindowDriver& driver = m_pTest->Driver();
    ChooseReference(reference, format);
    SetLimit("check22018", driver.StartEdit(), true, startKeys);
    driver.Click(22005, "button22007");
    QCOMPARE(driver.CurrentPage(), 2);
    // The summary names the time stamp reference together with its format, in words that differ
    // from the items of the format list.
    QCOMPARE(driver.SummaryLabel("label22028"), referenceName);
    QCOMPARE(driver.SummaryLabel("label22024"), startText);
    // The end limit was never switched on, and the summary says so instead of showing the zeros of
    // its field.
    QCOMPARE(driver.SummaryLabel("label22025"), QStringLiteral("None"));
}

void CReferencePageTest::FormatListHoldsTheFourClockFormats() {
    OpenReferencePage();
    QComboBox* pList = m_pTest->Driver().FormatList();
    // The order matters as much as the count, because the other tests choose a format by its
    // index: 0 and 1 for the two Tessaly items, 2 for Marroq and 3 for Ticks.
    QCOMPARE(pList->count(), 4);
    const QStringList expected = {QStringLiteral("Tessaly Time (Slow)"),
                                  QStringLiteral("Tessaly Time (Fast)"),
                                  QStringLiteral("Marroq Time"), QStringLiteral("Ticks")};
    for (int i = 0; i < pList->count(); ++i) {
        QCOMPARE(pList->itemText(i), expected[i]);
    }
}

// Creates the QApplication the widgets need and runs the slots. The moc file has to be included
// after the class because its Q_OBJECT stands in a source file, not a header.
QTEST_MAIN(CReferencePageTest)
#include "ReferencePageTest.moc"
