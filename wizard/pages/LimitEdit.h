// One limit field of the reference page: a QLineEdit that shows a CLimitField of the model
// (its input mask, fill character, text and enabled state) and gives back the whole text it
// displays, fixed characters and fill characters included.
//
// The model's mask becomes the line edit's input mask: a 'D' position takes one digit, an
// 'A' position one letter or digit, every other position shows the input template's
// character and cannot be changed, and an empty input position shows the fill character.
#pragma once

#include <string>

class CLimitField;
class QLineEdit;

class CLimitEdit {
  public:
    // The line edit that shows the field; set once, before the first Show.
    void Attach(QLineEdit* pEdit) { m_pEdit = pEdit; }

    // Shows the field: mask, text and enabled state. Returns the text the line edit then
    // displays, which differs from the field's text when that does not fit the mask.
    std::string Show(const CLimitField& field);
    // The whole displayed text.
    std::string GetDisplayedText() const;

  private:
    QLineEdit* m_pEdit = nullptr;
    std::string m_strInputMask;
};
