/*
 * Finds leaves by their entries and checks them in the tree. CLeafIndex walks the tree once and
 * files each leaf under its parent's text and its own; an entry is split into the same two parts
 * to look it up.
 */
#include "wizard/model/LeafAddress.h"

#include "wizard/model/ParamTree.h"

namespace {

const char kEntrySeparator = '\\';

std::pair<std::string, std::string> SplitEntry(const std::string& strEntry) {
    std::size_t nSeparator = strEntry.find(kEntrySeparator);
    if (nSeparator == std::string::npos) {
        return {std::string(), strEntry};
    }
    // Only the first separator splits: A\B\C gives the parent A and the text B\C.
    return {strEntry.substr(0, nSeparator), strEntry.substr(nSeparator + 1)};
}

}  // namespace

std::string MakeEntry(const std::string& strParentText, const std::string& strText) {
    return strParentText + kEntrySeparator + strText;
}

int CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry) {
    return CLeafIndex(tree).CheckMatchingLeaves(tree, strEntry);
}

CLeafIndex::CLeafIndex(const CParamTree& tree) {
    for (CParamTreeItem* pItem = tree.GetFirstItem(); pItem; pItem = tree.GetNextItem(pItem)) {
        if (pItem->IsLeaf()) {
            // Leaves with equal texts under equally named parents share a key, and one entry
            // checks them all.
            m_leaves[{pItem->GetParentText(), pItem->GetText()}].push_back(pItem);
        }
    }
}

int CLeafIndex::CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry) const {
    auto it = m_leaves.find(SplitEntry(strEntry));
    if (it == m_leaves.end()) {
        return 0;
    }
    for (CParamTreeItem* pItem : it->second) {
        // Each call notifies the listener unless the caller holds an update open.
        tree.CheckItem(pItem);
    }
    // Leaves that were already checked count too.
    return static_cast<int>(it->second.size());
}
