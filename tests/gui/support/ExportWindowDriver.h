// Drives a real export window the way a user does: finds the controls of its pages by their
// object names (the control ids of the dialog templates), clicks buttons, checks tree items
// with the keyboard and types into the limit fields.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <string>

#include "plugin/Ostrell1.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CExportWindowDriver {
  public:
    explicit CExportWindowDriver(COstrell* pWindow) : m_pWindow(pWindow) {}

    COstrell* Window() const { return m_pWindow; }
    // True once the window has been destroyed.
    bool IsGone() const { return m_pWindow.isNull(); }

    // The page with the template id (22004, 22005 or 22008).
    QWidget* Page(int nDialogId) const;
    // The control of that name on that page; fails the test when there is none.
    template <typename T>
    T* Control(int nDialogId, const char* pszName) const {
        QWidget* pPage = Page(nDialogId);
        return pPage ? pPage->findChild<T*>(QString::fromLatin1(pszName)) : nullptr;
    }
    // 0, 1 or 2.
    int CurrentPage() const;
    QString Title() const;

    // Clicks a button (a push button, radio button or check box) with the mouse.
    void Click(int nDialogId, const char* pszName) const;

    // The tree of the selection page and its items.
    QTreeWidget* Tree() const;
    QTreeWidgetItem* FindTreeItem(const QString& parentText, const QString& text) const;
    // Toggles an item's check box with the space key, as a user does.
    void ToggleTreeItem(const QString& parentText, const QString& text) const;
    // The texts "parent\item" of the checked items (checked leaves and groups).
    QStringList CheckedTreeItems() const;

    // The reference page's controls.
    QLineEdit* StartEdit() const;
    QLineEdit* EndEdit() const;
    QComboBox* FormatList() const;
    // Clears an unmasked field and types the text; in a masked field types from its first
    // position, over what it shows.
    void Type(QLineEdit* pEdit, const QString& text) const;

    // The summary page's list lines and its label of that control id.
    QStringList SummaryLines() const;
    QString SummaryLabel(const char* pszName) const;

    // Pages 1 and 2 with the default reference (Message Index, no limits), after checking
    // the given leaves ("group\parameter").
    void GoToSummary(const QStringList& leaves) const;

  private:
    QPointer<COstrell> m_pWindow;
};
