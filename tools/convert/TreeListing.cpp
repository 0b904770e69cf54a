/*
 * Walks the tree in GetNextItem order and turns each item into one line, finding its depth by
 * counting its parents.
 */
#include "tools/convert/TreeListing.h"

#include "wizard/model/LeafAddress.h"
#include "wizard/model/ParamTree.h"

std::string ListParameterTree(const CParamTree& tree) {
    std::string strListing;
    for (const CParamTreeItem* pItem = tree.GetFirstItem(); pItem;
         pItem = tree.GetNextItem(pItem)) {
        int nDepth = 0;
        for (const CParamTreeItem* p = pItem->GetParent(); p; p = p->GetParent()) {
            ++nDepth;
        }
        strListing.append(static_cast<std::size_t>(nDepth) * 2, ' ');
        strListing += pItem->GetText();
        // An item without data ends after its text; one with data at depth 2 gives four spaces,
        // text, tab, entry.
        if (pItem->GetItemData()) {
            strListing += '\t';
            strListing += MakeEntry(pItem->GetParentText(), pItem->GetText());
        }
        strListing += '\n';
    }
    return strListing;
}
