// The pages' texts as a user reads them: on a machine without condensed fonts (CTest points
// fontconfig at tests/gui/fonts/without-condensed.conf) no label, check box, radio button or
// push button cuts its text, and names wider than the pages are shown whole (scrolling
// sideways, with tool tips) in the tree and in the summary list, with a catalogue of 600
// parameters.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "engine/ConversionResult.h"
#include "tests/gui/support/GuiTestWindow.h"
#include "tests/gui/support/TestCatalogues.h"
#include "tests/support/TempDir.h"
#include "wizard/model/SummaryPageModel.h"

namespace {

const int kLongCatalogueSize = 600;

// The width a control gives its text.
int TextRoom(const QWidget* pControl) {
    if (const auto* pLabel = qobject_cast<const QLabel*>(pControl)) {
        return pLabel->contentsRect().width() - 2 * std::max(0, pLabel->margin());
    }
    const auto* pButton = qobject_cast<const QAbstractButton*>(pControl);
    QStyleOptionButton option;
    option.initFrom(pButton);
    option.text = pButton->text();
    QStyle::SubElement nElement = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(pControl)) {
        nElement = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(pControl)) {
        nElement = QStyle::SE_RadioButtonContents;
    }
    return pButton->style()->subElementRect(nElement, &option, pButton).width();
}

QString TextOf(const QWidget* pControl) {
    if (const auto* pLabel = qobject_cast<const QLabel*>(pControl)) {
        return pLabel->text();
    }
    return static_cast<const QAbstractButton*>(pControl)->text();
}

// Every text control of the page whose text is wider than the room it has, as
// "name: text (needed > room)".
QStringList CutTexts(const QWidget* pPage) {
    QStringList cut;
    QList<QWidget*> controls;
    for (QLabel* pLabel : pPage->findChildren<QLabel*>()) {
        controls.append(pLabel);
    }
    for (QAbstractButton* pButton : pPage->findChildren<QAbstractButton*>()) {
        controls.append(pButton);
    }
    for (const QWidget* pControl : controls) {
        const QString text = TextOf(pControl);
        if (text.isEmpty()) {
            continue;
        }
        const int nNeeded = pControl->fontMetrics().horizontalAdvance(text);
        const int nRoom = TextRoom(pControl);
        if (nNeeded > nRoom) {
            cut.append(QStringLiteral("%1: %2 (%3 > %4)")
                           .arg(pControl->objectName(), text)
                           .arg(nNeeded)
                           .arg(nRoom));
        }
    }
    return cut;
}

}  // namespace

class CPageTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void NoTextIsCutWithoutTheCondensedFont();
    void LongNamesAreShownWholeInTheTreeAndTheSummary();

  private:
    std::unique_ptr<CGuiTestWindow> m_pTest;
};

void CPageTextsTest::init() {
    m_pTest = std::make_unique<CGuiTestWindow>();
}

void CPageTextsTest::cleanup() {
    m_pTest.reset();
}

void CPageTextsTest::NoTextIsCutWithoutTheCondensedFont() {
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    const QFontInfo font(driver.Page(22004)->font());
    QVERIFY2(!font.styleName().contains(QStringLiteral("Condensed")), qPrintable(font.family()));

    QVERIFY2(CutTexts(driver.Page(22004)).isEmpty(),
             qPrintable(CutTexts(driver.Page(22004)).join(QStringLiteral("; "))));

    // The reference page, with the longest texts its controls get.
    driver.ToggleTreeItem(QStringLiteral("Uplink Buffer Status"), QStringLiteral("Buffer Size"));
    driver.Click(22004, "button22003");
    driver.Click(22005, "radio22013");
    driver.FormatList()->setCurrentIndex(2);
    driver.Click(22005, "check22018");
    driver.Click(22005, "check22019");
    driver.Type(driver.StartEdit(), QStringLiteral("00010000000"));
    driver.Type(driver.EndEdit(), QStringLiteral("19250000000"));
    QVERIFY2(CutTexts(driver.Page(22005)).isEmpty(),
             qPrintable(CutTexts(driver.Page(22005)).join(QStringLiteral("; "))));

    // The summary with the longest reference name and limits, and every status it shows.
    driver.Click(22005, "button22007");
    QCOMPARE(driver.CurrentPage(), 2);
    QVERIFY2(CutTexts(driver.Page(22008)).isEmpty(),
             qPrintable(CutTexts(driver.Page(22008)).join(QStringLiteral("; "))));
    auto* pStatus = driver.Control<QLabel>(22008, "label22033");
    QStringList statuses = {QStringLiteral("Converting..."),
                            QString::fromLatin1(kSummaryWritingText)};
    for (std::int32_t nCode : {CONVERT_OK, CONVERT_ERRORS, CONVERT_STOPPED}) {
        statuses.append(QString::fromLatin1(CSummaryPageModel::GetOutcomeStatus(nCode)));
    }
    for (const QString& status : statuses) {
        QVERIFY2(pStatus->fontMetrics().horizontalAdvance(status) <= TextRoom(pStatus),
                 qPrintable(status));
    }
    auto* pCancel = driver.Control<QPushButton>(22008, "button22032");
    pCancel->setText(QString::fromLatin1(kSummaryBreakText));
    QVERIFY2(CutTexts(driver.Page(22008)).isEmpty(),
             qPrintable(CutTexts(driver.Page(22008)).join(QStringLiteral("; "))));
    pCancel->setText(QString::fromLatin1(kSummaryCancelText));
}

void CPageTextsTest::LongNamesAreShownWholeInTheTreeAndTheSummary() {
    CTempDir temp;
    const std::string strCatalogue = temp.File("long-names.mdb");
    WriteLongNameCatalogue(strCatalogue, kLongCatalogueSize);
    m_pTest.reset();
    m_pTest = std::make_unique<CGuiTestWindow>(strCatalogue);
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    QTreeWidget* pTree = driver.Tree();
    QCOMPARE(pTree->topLevelItem(0)->childCount(), kLongCatalogueSize / 10);

    // Every item carries its whole name as its tool tip.
    int nLeaves = 0;
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        QCOMPARE((*it)->toolTip(0), (*it)->text(0));
        nLeaves += (*it)->childCount() == 0 ? 1 : 0;
    }
    QCOMPARE(nLeaves, kLongCatalogueSize);

    // The column takes the widest shown name, and the tree scrolls sideways to it.
    const QString group = QString::fromStdString(LongGroupName(59));
    const QString leaf = QString::fromStdString(LongParameterName(599));
    QTreeWidgetItem* pLeaf = driver.FindTreeItem(group, leaf);
    QVERIFY(pLeaf);
    pLeaf->parent()->setExpanded(true);
    pTree->scrollToItem(pLeaf);
    QTest::qWait(0);
    QCOMPARE(pTree->textElideMode(), Qt::ElideNone);
    const int nLeafWidth = pTree->fontMetrics().horizontalAdvance(leaf);
    QVERIFY(pTree->visualItemRect(pLeaf).width() >= nLeafWidth);
    QVERIFY(pTree->columnWidth(0) > pTree->viewport()->width());
    QVERIFY(pTree->horizontalScrollBar()->isVisible());
    QVERIFY(pTree->horizontalScrollBar()->maximum() > 0);

    // The summary list: whole lines, a horizontal scroll bar and tool tips.
    driver.ToggleTreeItem(group, leaf);
    driver.ToggleTreeItem(QString::fromStdString(LongGroupName(0)),
                          QString::fromStdString(LongParameterName(0)));
    driver.Click(22004, "button22003");
    driver.Click(22005, "button22007");
    QCOMPARE(driver.CurrentPage(), 2);
    auto* pList = driver.Control<QListWidget>(22008, "list22026");
    QCOMPARE(pList->count(), 2);
    QTest::qWait(0);
    QCOMPARE(pList->textElideMode(), Qt::ElideNone);
    for (int i = 0; i < pList->count(); ++i) {
        QListWidgetItem* pItem = pList->item(i);
        QCOMPARE(pItem->toolTip(), pItem->text());
        QVERIFY(pList->visualItemRect(pItem).width() >=
                pList->fontMetrics().horizontalAdvance(pItem->text()));
    }
    QCOMPARE(pList->item(1)->text(),
             QStringLiteral("- ") + leaf + QStringLiteral(" (") + group + QStringLiteral(")"));
    QVERIFY(pList->horizontalScrollBar()->isVisible());
    QVERIFY(pList->horizontalScrollBar()->maximum() > 0);
}

QTEST_MAIN(CPageTextsTest)
#include "PageTextsTest.moc"
