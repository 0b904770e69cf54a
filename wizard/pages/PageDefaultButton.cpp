/*
 * Presses a page's button on Return or Enter, through an event filter that the page owns as its
 * child.
 */
#include "wizard/pages/PageDefaultButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class CDefaultButtonKeys : public QObject {
  public:
    CDefaultButtonKeys(QWidget* pPage, QPushButton* pButton) : QObject(pPage), m_pButton(pButton) {}

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pWatched != parent() || pEvent->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        const bool bReturn = pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that flag is dropped first;
        // Ctrl+Return keeps ControlModifier and is passed on.
        const Qt::KeyboardModifiers nOther = pKey->modifiers() & ~Qt::KeypadModifier;
        // With a disabled or hidden button the key is not consumed and goes on to the page's own
        // handling.
        if (!bReturn || nOther != Qt::NoModifier || !m_pButton->isEnabled() ||
            !m_pButton->isVisible()) {
            return false;
        }
        m_pButton->click();
        return true;
    }

  private:
    QPushButton* m_pButton;
};

}  // namespace

void ConnectDefaultButton(QWidget* pPage, QPushButton* pButton) {
    pPage->installEventFilter(new CDefaultButtonKeys(pPage, pButton));
}
