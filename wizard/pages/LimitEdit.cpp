#include "wizard/pages/LimitEdit.h"

#include <QLineEdit>

#include "wizard/model/LimitField.h"
#include "wizard/pages/TextCodec.h"

std::string CLimitEdit::Show(const CLimitField& field) {
    const std::string strInputMask = field.GetLineEditInputMask();
    if (strInputMask != m_strInputMask) {
        m_strInputMask = strInputMask;
        m_pEdit->setInputMask(QString::fromLatin1(strInputMask.c_str()));
    }
    const QString text = ToQString(field.GetText());
    if (m_pEdit->displayText() != text) {
        m_pEdit->setText(text);
    }
    m_pEdit->setEnabled(field.IsEnabled());
    return GetDisplayedText();
}

std::string CLimitEdit::GetDisplayedText() const {
    return ToStdString(m_pEdit->displayText());
}
