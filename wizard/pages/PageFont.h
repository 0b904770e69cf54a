// The font of the wizard's pages: a condensed sans serif, 10 pixels high, whose texts fit
// the controls laid out by the 6 x 13 base units of the dialog templates.
#pragma once

class QWidget;

// Gives the page (and so every control on it) the dialog font.
void ApplyDialogFont(QWidget* pPage);
