// Return and Enter on a page. A focused push button takes them itself (the templates make
// every push button an auto-default one, which Qt presses on Return outside dialogs too);
// anywhere else on the page, where the focused control leaves the key unused (the tree,
// the list, a radio button, a check box, a line edit, a closed drop-down list), they press
// the page's default button when it is enabled.
#pragma once

class QPushButton;
class QWidget;

void ConnectDefaultButton(QWidget* pPage, QPushButton* pButton);
