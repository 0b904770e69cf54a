/*
 * Keeps the parameter tree and tells one listener about its changes. Items own their children,
 * point back to their parent and know their index among their siblings, which lets GetNextItem
 * walk the tree without a stack. Checks are stored in the leaves, and the state of a group is
 * worked out from them on request. Changes end in NotifyReset or NotifyChecks, which call the
 * listener or, while an update is open, leave a pending flag for EndUpdate.
 */
#include "wizard/model/ParamTree.h"

namespace {

// GetParentText returns a reference, so the empty text needs an object that outlives the call.
const std::string kEmptyText;
const char* const kRootText = "All";

// Whether any leaf, and whether every leaf, at or below an item is checked.
void ScanLeaves(const CParamTreeItem* pItem, const CParamTree& tree, bool& bAny, bool& bAll) {
    if (pItem->IsLeaf()) {
        bool bChecked = tree.IsChecked(pItem);
        bAny = bAny || bChecked;
        bAll = bAll && bChecked;
        return;
    }
    for (std::size_t i = 0; i < pItem->GetChildCount(); ++i) {
        ScanLeaves(pItem->GetChild(i), tree, bAny, bAll);
    }
}

}  // namespace

const std::string& CParamTreeItem::GetParentText() const {
    return m_pParent ? m_pParent->m_strText : kEmptyText;
}

// Destroys every item, so pointers kept from InsertItem or held by a CLeafIndex must not be used
// afterwards.
void CParamTree::DeleteAllItems() {
    m_topLevel.clear();
    NotifyReset();
}

CParamTreeItem* CParamTree::InsertItem(const std::string& strText, CParamTreeItem* pParent,
                                       CExportParam* pItemData) {
    // The constructor is private, so make_unique could not call it. The item has its own
    // allocation, so the returned pointer stays valid when the sibling vector grows.
    std::unique_ptr<CParamTreeItem> pItem(new CParamTreeItem(strText, pParent, pItemData));
    CParamTreeItem* pInserted = pItem.get();
    auto& siblings = pParent ? pParent->m_children : m_topLevel;
    // The index stays right because items are only appended, and removed only all together.
    pItem->m_nIndex = siblings.size();
    if (pParent) {
        // A leaf that gets a child becomes a group: its own check no longer counts.
        pParent->m_bChecked = false;
    }
    siblings.push_back(std::move(pItem));
    NotifyReset();
    return pInserted;
}

void CParamTree::SetItemData(CParamTreeItem* pItem, CExportParam* pItemData) {
    pItem->m_pItemData = pItemData;
    NotifyReset();
}

void CParamTree::Expand(CParamTreeItem* pItem, bool bExpand) {
    pItem->m_bExpanded = bExpand;
    NotifyReset();
}

CParamTreeItem* CParamTree::GetFirstItem() const {
    return m_topLevel.empty() ? nullptr : m_topLevel.front().get();
}

CParamTreeItem* CParamTree::GetNextItem(const CParamTreeItem* pItem) const {
    if (!pItem) {
        return nullptr;
    }
    if (!pItem->m_children.empty()) {
        return pItem->m_children.front().get();
    }
    // The next sibling of the item or of the nearest ancestor that has one.
    for (const CParamTreeItem* p = pItem; p; p = p->m_pParent) {
        const auto& siblings = p->m_pParent ? p->m_pParent->m_children : m_topLevel;
        // When p is the last of its siblings the loop climbs to its parent, whose children have
        // all been walked by then.
        if (p->m_nIndex + 1 < siblings.size()) {
            return siblings[p->m_nIndex + 1].get();
        }
    }
    return nullptr;
}

bool CParamTree::IsChecked(const CParamTreeItem* pItem) const {
    return pItem && pItem->IsLeaf() && pItem->m_bChecked;
}

TreeCheckState CParamTree::GetCheckState(const CParamTreeItem* pItem) const {
    if (pItem->IsLeaf()) {
        return pItem->m_bChecked ? TREE_CHECKED : TREE_UNCHECKED;
    }
    // Starting values that ScanLeaves accumulates into. The item has children here, so at least
    // one leaf is visited and bAll cannot stay true merely for lack of leaves.
    bool bAny = false;
    bool bAll = true;
    ScanLeaves(pItem, *this, bAny, bAll);
    if (bAll) {
        return TREE_CHECKED;
    }
    return bAny ? TREE_PARTLY : TREE_UNCHECKED;
}

// Sends no notification itself, so that a whole subtree leads to a single one from SetCheck or
// UncheckAll.
void CParamTree::SetLeavesBelow(CParamTreeItem* pItem, bool bChecked) {
    if (pItem->IsLeaf()) {
        pItem->m_bChecked = bChecked;
        return;
    }
    for (auto& pChild : pItem->m_children) {
        SetLeavesBelow(pChild.get(), bChecked);
    }
}

void CParamTree::SetCheck(CParamTreeItem* pItem, bool bChecked) {
    if (!pItem) {
        return;
    }
    SetLeavesBelow(pItem, bChecked);
    NotifyChecks();
}

void CParamTree::ToggleCheck(CParamTreeItem* pItem) {
    if (!pItem) {
        return;
    }
    // A partly checked group counts as not checked: with 2 of 3 leaves checked, one click checks
    // all 3 and the next clears them.
    SetCheck(pItem, GetCheckState(pItem) != TREE_CHECKED);
}

void CParamTree::UncheckAll() {
    for (auto& pItem : m_topLevel) {
        SetLeavesBelow(pItem.get(), false);
    }
    NotifyChecks();
}

int CParamTree::GetCheckedCount() const {
    int nChecked = 0;
    for (const CParamTreeItem* p = GetFirstItem(); p; p = GetNextItem(p)) {
        if (IsChecked(p)) {
            ++nChecked;
        }
    }
    return nChecked;
}

void CParamTree::EndUpdate() {
    // With two updates open, the inner call takes the depth from 2 to 1 and returns. An unmatched
    // call finds depth 0 and leaves it there, so the depth never turns negative.
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth > 0) {
        return;
    }
    bool bReset = m_bResetPending;
    bool bChecks = m_bChecksPending;
    // Cleared before the listener is called, so that an update the listener itself opens and ends
    // does not send the same notification again.
    m_bResetPending = false;
    m_bChecksPending = false;
    // A reset makes the view read the check states as well, so it stands for both.
    if (bReset) {
        NotifyReset();
    } else if (bChecks) {
        NotifyChecks();
    }
}

void CParamTree::NotifyReset() {
    if (m_nUpdateDepth > 0) {
        m_bResetPending = true;
    } else if (m_pListener) {
        m_pListener->OnTreeReset();
    }
}

void CParamTree::NotifyChecks() {
    if (m_nUpdateDepth > 0) {
        m_bChecksPending = true;
    } else if (m_pListener) {
        m_pListener->OnCheckStatesChanged();
    }
}

void FillParameterTree(CParamTree& tree, const CExportParamList& params) {
    // Without this the listener would be told to rebuild its view after each insertion below.
    tree.BeginUpdate();
    tree.DeleteAllItems();
    // When no parameter ends up below it, the root has no children and counts as a leaf, one
    // without item data.
    CParamTreeItem* pRoot = tree.InsertItem(kRootText);
    std::string strPreviousGroup;
    CParamTreeItem* pGroup = nullptr;
    for (const auto& pParam : params) {
        // Only the previous name is compared: A, A, B, A gives three groups, two of them named A.
        // An empty name after a named group starts a group with an empty text.
        if (pParam->m_strDisplayName != strPreviousGroup) {
            pGroup = tree.InsertItem(pParam->m_strDisplayName, pRoot);
            strPreviousGroup = pParam->m_strDisplayName;
        }
        CParamTreeItem* pLeaf = tree.InsertItem(pParam->m_strParameterName, pGroup);
        // The leaf points at the parameter owned by params, which must stay alive for as long as
        // the tree's item data is used.
        tree.SetItemData(pLeaf, pParam.get());
    }
    tree.Expand(pRoot);
    tree.EndUpdate();
}
