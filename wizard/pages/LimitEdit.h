// One limit field of the reference page: a QLineEdit that shows a CLimitField of the model
// (its input mask, fill character, text and enabled state) and gives back the whole text it
// displays, fixed characters and fill characters included.
//
// The model's mask becomes the line edit's input mask: a 'D' position takes one digit, an
// 'A' position one letter or digit, every other position shows the input template's
// character and cannot be changed, and an empty input position shows the fill character.
//
// Typing always starts at an input position: a character typed while the cursor (or the
// start of the selection) lies in the fixed characters before the first input position goes
// to that first input position. (The line edit alone would take a typed character equal to
// a fixed one, such as the "0" of "0x", for that fixed character and move past it.)
#pragma once

#include <string>

class CLimitField;
class QLineEdit;

class CLimitEdit {
  public:
    // The line edit that shows the field; set once, before the first Show.
    void Attach(QLineEdit* pEdit);

    // Shows the field: mask, text and enabled state. Returns the text the line edit then
    // displays, which differs from the field's text when that does not fit the mask.
    std::string Show(const CLimitField& field);
    // The whole displayed text.
    std::string GetDisplayedText() const;
    // The first input position of the mask on show: 0 without a mask.
    int GetFirstInputPosition() const { return m_nFirstInput; }

  private:
    QLineEdit* m_pEdit = nullptr;
    std::string m_strInputMask;
    int m_nFirstInput = 0;
};
