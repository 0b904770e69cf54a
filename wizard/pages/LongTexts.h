// Names longer than the fixed-size pages are wide: the tree of parameters and the summary
// list show every text whole (never cut with "..."), scroll sideways to it, and give it as
// the item's tool tip.
#pragma once

class QListWidget;
class QTreeWidget;

// The tree's one column takes the width of its widest shown item, so that the tree
// scrolls horizontally; no text is elided. Items give their tool tips themselves.
void ShowWholeTexts(QTreeWidget* pTree);
// The same for the list: no elision, a horizontal scroll bar when a line is wider.
void ShowWholeTexts(QListWidget* pList);
