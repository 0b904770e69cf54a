// The parameter tree of the selection page: a check-box tree whose leaves are the
// exportable parameters, grouped under the display names of their messages below the root
// "All".
//
// Check rules: only leaves (items without children) carry a check of their own. The root
// and the group items show the state of the leaves below them (checked, unchecked or
// partly), and checking or unchecking one of them sets every leaf below it. Every reader of
// the choice (IsChecked, GetCheckedCount, the walk's readers) considers leaves only, so a
// group is never taken for a parameter and the checked count always equals the number of
// checked items the walk yields.
//
// The Qt page is a view of this model: it builds its widget items from the model's items
// when told OnTreeReset, refreshes every item's check box from GetCheckState when told
// OnCheckStatesChanged, and forwards a click on an item's check box as ToggleCheck(item).
// It never lets the widget change check states by itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ExportParam.h"

enum TreeCheckState {
    TREE_UNCHECKED = 0,
    TREE_PARTLY = 1,  // some, not all, leaves below are checked
    TREE_CHECKED = 2,
};

class CParamTree;

class CParamTreeItem {
  public:
    CParamTreeItem(const CParamTreeItem&) = delete;
    CParamTreeItem& operator=(const CParamTreeItem&) = delete;

    const std::string& GetText() const { return m_strText; }
    // The parent item; null for an item at the top level (the root "All" and leaves beside
    // it).
    CParamTreeItem* GetParent() const { return m_pParent; }
    // The parent's text; the empty text for an item at the top level.
    const std::string& GetParentText() const;
    // The parameter a leaf stands for (it points into the catalogue); null for the root and
    // the groups.
    CExportParam* GetItemData() const { return m_pItemData; }
    std::size_t GetChildCount() const { return m_children.size(); }
    CParamTreeItem* GetChild(std::size_t nIndex) const { return m_children[nIndex].get(); }
    // An item without children; only leaves carry a check of their own.
    bool IsLeaf() const { return m_children.empty(); }
    bool IsExpanded() const { return m_bExpanded; }

  private:
    friend class CParamTree;
    CParamTreeItem(std::string strText, CParamTreeItem* pParent, CExportParam* pItemData)
        : m_strText(std::move(strText)), m_pParent(pParent), m_pItemData(pItemData) {}

    std::string m_strText;
    CParamTreeItem* m_pParent;
    CExportParam* m_pItemData;
    std::size_t m_nIndex = 0;  // its position among its siblings
    bool m_bChecked = false;   // leaves only
    bool m_bExpanded = false;
    std::vector<std::unique_ptr<CParamTreeItem>> m_children;
};

// Told about every change of the tree, on the thread that made it.
class IParamTreeListener {
  public:
    virtual ~IParamTreeListener() = default;
    // The items were deleted or rebuilt: rebuild the view from GetTopLevelItem/GetChild,
    // with each item's check state and expansion.
    virtual void OnTreeReset() = 0;
    // One or more check states changed (a leaf and, through it, the groups above it): read
    // GetCheckState of every item again.
    virtual void OnCheckStatesChanged() = 0;
};

class CParamTree {
  public:
    CParamTree() = default;
    CParamTree(const CParamTree&) = delete;
    CParamTree& operator=(const CParamTree&) = delete;

    void SetListener(IParamTreeListener* pListener) { m_pListener = pListener; }

    // Between BeginUpdate and the matching EndUpdate no notification is sent. The last
    // EndUpdate sends one OnTreeReset when items changed, else one OnCheckStatesChanged when
    // check states changed. Pairs may nest.
    void BeginUpdate() { ++m_nUpdateDepth; }
    void EndUpdate();

    // ---- Building (each notifies OnTreeReset) ----

    void DeleteAllItems();
    // Appends an item as the last child of pParent (null: at the top level) and returns it.
    CParamTreeItem* InsertItem(const std::string& strText, CParamTreeItem* pParent = nullptr,
                               CExportParam* pItemData = nullptr);
    void SetItemData(CParamTreeItem* pItem, CExportParam* pItemData);
    void Expand(CParamTreeItem* pItem, bool bExpand = true);

    std::size_t GetTopLevelCount() const { return m_topLevel.size(); }
    CParamTreeItem* GetTopLevelItem(std::size_t nIndex) const { return m_topLevel[nIndex].get(); }
    bool IsEmpty() const { return m_topLevel.empty(); }

    // ---- The walk: every item in pre-order (an item, then its children, then its next
    // sibling); the order in which every reader of the choice sees the checked leaves ----

    CParamTreeItem* GetFirstItem() const;
    // The item after pItem in the walk; null at the end.
    CParamTreeItem* GetNextItem(const CParamTreeItem* pItem) const;

    // ---- Checks ----

    // True only for a checked leaf.
    bool IsChecked(const CParamTreeItem* pItem) const;
    // A leaf's own state; for an item with children the state of the leaves below it.
    TreeCheckState GetCheckState(const CParamTreeItem* pItem) const;
    // A leaf: sets its check. An item with children: sets every leaf below it.
    void SetCheck(CParamTreeItem* pItem, bool bChecked);
    // Checks one item (a group or the root: every leaf below it).
    void CheckItem(CParamTreeItem* pItem) { SetCheck(pItem, true); }
    // What a click on the item's check box does: a leaf toggles; an item with children
    // unchecks every leaf below it when all of them are checked, else checks them all.
    void ToggleCheck(CParamTreeItem* pItem);
    void UncheckAll();
    // The number of checked leaves.
    int GetCheckedCount() const;

  private:
    static void SetLeavesBelow(CParamTreeItem* pItem, bool bChecked);
    void NotifyReset();
    void NotifyChecks();

    std::vector<std::unique_ptr<CParamTreeItem>> m_topLevel;
    IParamTreeListener* m_pListener = nullptr;
    int m_nUpdateDepth = 0;
    bool m_bResetPending = false;
    bool m_bChecksPending = false;
};

// Rebuilds the tree from a parameter list: the root "All" at the top level; under it one
// group per run of consecutive parameters with the same display name (compared exactly), in
// list order; under each group one leaf per parameter, labelled with its parameter name and
// carrying its address. Parameters before the first non-empty display name have no group:
// their leaves sit at the top level beside "All". "All" is expanded. Nothing is checked.
// The listener is told once, when the tree is complete.
void FillParameterTree(CParamTree& tree, const CExportParamList& params);
