// The font of the wizard's pages: the machine's sans-serif font (as fontconfig chooses it),
// 10 pixels high. The page templates leave every text room for the wider sans-serif fonts,
// so no particular font needs to be installed.
#pragma once

class QWidget;

// Gives the page (and so every control on it) the dialog font.
void ApplyDialogFont(QWidget* pPage);
