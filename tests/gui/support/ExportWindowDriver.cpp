/*
 * Finds a control afresh on each call, first the page by its id and then the control inside it, so
 * no widget pointer is kept between steps. Clicks and typing are sent as mouse and key events, so
 * the window reacts through its own handlers. GoToSummary chains these steps from the selection
 * page to the summary.
 */
#include "tests/gui/support/ExportWindowDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

// Gives null once the window has been destroyed, and Control then gives null too.
QWidget* CExportWindowDriver::Page(int nDialogId) const {
    if (!m_pWindow) {
        return nullptr;
    }
    return m_pWindow->findChild<QWidget*>(QStringLiteral("page%1").arg(nDialogId));
}

// Needs a living window, unlike Page; -1 means that the page stack was not found.
int CExportWindowDriver::CurrentPage() const {
    auto* pTabs = m_pWindow->findChild<QStackedWidget*>(QStringLiteral("tabs22001"));
    return pTabs ? pTabs->currentIndex() : -1;
}

QString CExportWindowDriver::Title() const {
    return m_pWindow->windowTitle();
}

// A missing button is recorded as a failure and nothing is clicked, but the calling test keeps
// running.
void CExportWindowDriver::Click(int nDialogId, const char* pszName) const {
    auto* pButton = Control<QAbstractButton>(nDialogId, pszName);
    if (!pButton) {
        QTest::qFail(qPrintable(QStringLiteral("no button %1 on page %2")
                                    .arg(QString::fromLatin1(pszName))
                                    .arg(nDialogId)),
                     __FILE__, __LINE__);
        return;
    }
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, pButton->rect().center());
}

QTreeWidget* CExportWindowDriver::Tree() const {
    return Control<QTreeWidget>(22004, "tree22011");
}

// Compares the parent's text as well, so equal names in different groups are told apart. A
// top-level item is found with an empty parent text.
QTreeWidgetItem* CExportWindowDriver::FindTreeItem(const QString& parentText,
                                                   const QString& text) const {
    QTreeWidget* pTree = Tree();
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        QTreeWidgetItem* pItem = *it;
        const QString shownParent = pItem->parent() ? pItem->parent()->text(0) : QString();
        if (pItem->text(0) == text && shownParent == parentText) {
            return pItem;
        }
    }
    return nullptr;
}

void CExportWindowDriver::ToggleTreeItem(const QString& parentText, const QString& text) const {
    QTreeWidgetItem* pItem = FindTreeItem(parentText, text);
    if (!pItem) {
        QTest::qFail(qPrintable(QStringLiteral("no tree item %1\\%2").arg(parentText, text)),
                     __FILE__, __LINE__);
        return;
    }
    QTreeWidget* pTree = Tree();
    // The space key acts on the current item, so the item has to be made current first.
    pTree->setCurrentItem(pItem);
    QTest::keyClick(pTree, Qt::Key_Space);
}

QStringList CExportWindowDriver::CheckedTreeItems() const {
    QStringList checked;
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked) {
            const QString parentText = (*it)->parent() ? (*it)->parent()->text(0) : QString();
            // A checked top-level group has no parent and is listed with a leading backslash, as
            // "\Group". Partly checked groups are left out.
            checked.append(parentText + QLatin1Char('\\') + (*it)->text(0));
        }
    }
    return checked;
}

QLineEdit* CExportWindowDriver::StartEdit() const {
    return Control<QLineEdit>(22005, "edit22020");
}

QLineEdit* CExportWindowDriver::EndEdit() const {
    return Control<QLineEdit>(22005, "edit22021");
}

QComboBox* CExportWindowDriver::FormatList() const {
    return Control<QComboBox>(22005, "combo22015");
}

void CExportWindowDriver::Type(QLineEdit* pEdit, const QString& text) const {
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_Home);
    if (pEdit->inputMask().isEmpty()) {
        // From the start of the text, Shift+End selects all of it and Delete empties the field.
        QTest::keyClick(pEdit, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(pEdit, Qt::Key_Delete);
    }
    QTest::keyClicks(pEdit, text);
}

QStringList CExportWindowDriver::SummaryLines() const {
    QStringList lines;
    auto* pList = Control<QListWidget>(22008, "list22026");
    for (int i = 0; pList && i < pList->count(); ++i) {
        lines.append(pList->item(i)->text());
    }
    return lines;
}

QString CExportWindowDriver::SummaryLabel(const char* pszName) const {
    auto* pLabel = Control<QLabel>(22008, pszName);
    return pLabel ? pLabel->text() : QString();
}

// Each leaf is toggled, so one that is already checked would be unchecked. Only the first
// backslash separates: "A\B\C" means item "B\C" in group "A".
void CExportWindowDriver::GoToSummary(const QStringList& leaves) const {
    for (const QString& leaf : leaves) {
        ToggleTreeItem(leaf.section(QLatin1Char('\\'), 0, 0), leaf.section(QLatin1Char('\\'), 1));
    }
    Click(22004, "button22003");
    Click(22005, "button22007");
}
