/*
 * Copies a field's mask, text and enabled state into a line edit and keeps typing out of the fixed
 * characters at its start. Show records the first input position, and an event filter reads it
 * back at each key press. Attach must come before Show, which uses the line edit unchecked.
 */
#include "wizard/pages/LimitEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "wizard/model/LimitField.h"
#include "wizard/pages/TextCodec.h"

namespace {

// Moves the cursor of a masked line edit out of its leading fixed characters before a
// typed character is inserted.
class CTypingStart : public QObject {
  public:
    CTypingStart(QLineEdit* pEdit, const CLimitEdit& limitEdit)
        : QObject(pEdit), m_pEdit(pEdit), m_limitEdit(limitEdit) {}

  protected:
    // Only the cursor or selection is moved; returning false lets the line edit handle the key
    // itself.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pWatched == m_pEdit && pEvent->type() == QEvent::KeyPress) {
            const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
            // Keys without printable text, such as the arrows or Backspace, leave the cursor
            // alone.
            if (!pKey->text().isEmpty() && pKey->text().at(0).isPrint()) {
                MoveToFirstInput();
            }
        }
        return false;
    }

  private:
    void MoveToFirstInput() const {
        const int nFirst = m_limitEdit.GetFirstInputPosition();
        if (nFirst <= 0 || m_pEdit->inputMask().isEmpty()) {
            return;
        }
        // With a first input position of 2, a selection from 0 to 6 shrinks to 2 to 6, so the
        // fixed part stays out of the replacement. One from 0 to 2 is dropped and the cursor moves
        // to 2 if it stands before it.
        if (m_pEdit->hasSelectedText()) {
            const int nStart = m_pEdit->selectionStart();
            const int nEnd = m_pEdit->selectionEnd();
            if (nStart >= nFirst) {
                return;
            }
            if (nEnd > nFirst) {
                m_pEdit->setSelection(nFirst, nEnd - nFirst);
                return;
            }
            m_pEdit->deselect();
        }
        if (m_pEdit->cursorPosition() < nFirst) {
            m_pEdit->setCursorPosition(nFirst);
        }
    }

    QLineEdit* m_pEdit;
    const CLimitEdit& m_limitEdit;
};

int FindFirstInputPosition(const std::string& strMask) {
    // A mask without input positions gives 0, which also switches the cursor move off.
    const std::size_t nPos = strMask.find_first_of("DA");
    return nPos == std::string::npos ? 0 : static_cast<int>(nPos);
}

}  // namespace

void CLimitEdit::Attach(QLineEdit* pEdit) {
    m_pEdit = pEdit;
    // The line edit owns the filter, but the filter refers to this object, which must therefore
    // stay at its address while the line edit receives keys.
    m_pEdit->installEventFilter(new CTypingStart(m_pEdit, *this));
}

std::string CLimitEdit::Show(const CLimitField& field) {
    const std::string strInputMask = field.GetLineEditInputMask();
    // A new mask makes the line edit lay out its text again, so it is set only on a change, and
    // before the text that has to fit it.
    if (strInputMask != m_strInputMask) {
        m_strInputMask = strInputMask;
        m_pEdit->setInputMask(QString::fromLatin1(strInputMask.c_str()));
    }
    m_nFirstInput = FindFirstInputPosition(field.GetMask());
    const QString text = ToQString(field.GetText());
    // Setting an equal text again would move the cursor for nothing.
    if (m_pEdit->displayText() != text) {
        m_pEdit->setText(text);
    }
    m_pEdit->setEnabled(field.IsEnabled());
    return GetDisplayedText();
}

std::string CLimitEdit::GetDisplayedText() const {
    return ToStdString(m_pEdit->displayText());
}
