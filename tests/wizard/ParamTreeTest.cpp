// The parameter tree: how it is filled from a parameter list, the walk, and the check rules
// (checks on leaves only, groups and the root showing and setting the leaves below them).
#include <gtest/gtest.h>

#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/ParamTree.h"

namespace {

// The walk as "text@parent text" items.
std::vector<std::string> Walk(const CParamTree& tree) {
    // A top-level item has an empty parent text, so the root appears as "All@".
    std::vector<std::string> items;
    for (const CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
        items.push_back(p->GetText() + "@" + p->GetParentText());
    }
    return items;
}

// The parent's text narrows the search where leaves or groups share a name. If several items match
// both texts, the first in walk order is returned; null if none does.
CParamTreeItem* FindItem(const CParamTree& tree, const std::string& strText,
                         const std::string& strParentText) {
    for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
        if (p->GetText() == strText && p->GetParentText() == strParentText) {
            return p;
        }
    }
    return nullptr;
}

// Counts the two kinds of notification apart, so a test can tell a rebuilt tree from changed
// checks.
class CCountingListener : public IParamTreeListener {
  public:
    void OnTreeReset() override { ++m_nResets; }
    void OnCheckStatesChanged() override { ++m_nCheckChanges; }
    int m_nResets = 0;
    int m_nCheckChanges = 0;
};

}  // namespace

// A group is opened whenever the display name differs from that of the record before. The second
// run of "A" therefore gets a group of its own after "B" and is not merged into the first.
TEST(ParamTreeFill, GroupsFollowRunsOfEqualDisplayNamesInListOrder) {
    CExportParamList params = MakeParams({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"A", "a3"}});
    CParamTree tree;
    FillParameterTree(tree, params);

    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"All@", "A@All", "a1@A", "a2@A", "B@All",
                                                    "b1@B", "A@All", "a3@A"}));
    ASSERT_EQ(tree.GetTopLevelCount(), 1u);
    const CParamTreeItem* pRoot = tree.GetTopLevelItem(0);
    EXPECT_TRUE(pRoot->IsExpanded());
    EXPECT_EQ(pRoot->GetChildCount(), 3u);  // A, B and A again
    // The root and the groups carry no record; null item data tells them from parameter leaves.
    EXPECT_EQ(pRoot->GetItemData(), nullptr);
    EXPECT_EQ(pRoot->GetChild(0)->GetItemData(), nullptr);
    // The leaf points at the list's own record and not at a copy, so the list must live as long as
    // the item data is used.
    EXPECT_EQ(pRoot->GetChild(2)->GetChild(0)->GetItemData(), params[3].get());
    EXPECT_EQ(tree.GetCheckedCount(), 0);
}

// Case and a trailing blank both count as a difference, so three similar names open three groups.
TEST(ParamTreeFill, DisplayNamesAreComparedExactly) {
    CExportParamList params = MakeParams({{"Abc", "p1"}, {"abc", "p2"}, {"abc ", "p3"}});
    CParamTree tree;
    FillParameterTree(tree, params);
    EXPECT_EQ(tree.GetTopLevelItem(0)->GetChildCount(), 3u);
}

// Empty names at the head of the list open no group, so their leaves have no parent and stand
// beside the root. "x1" is at index 1 because "All" was added first.
TEST(ParamTreeFill, LeadingEmptyDisplayNamesPutLeavesAtTheTopLevelBesideAll) {
    CExportParamList params = MakeParams({{"", "x1"}, {"", "x2"}, {"G", "g1"}, {"", "y1"}});
    CParamTree tree;
    FillParameterTree(tree, params);

    ASSERT_EQ(tree.GetTopLevelCount(), 3u);
    EXPECT_EQ(tree.GetTopLevelItem(1)->GetText(), "x1");
    EXPECT_EQ(tree.GetTopLevelItem(1)->GetParent(), nullptr);
    EXPECT_EQ(tree.GetTopLevelItem(1)->GetItemData(), params[0].get());
    // A later empty name differs from "G" and opens a group with the empty text.
    EXPECT_EQ(Walk(tree),
              (std::vector<std::string>{"All@", "G@All", "g1@G", "@All", "y1@", "x1@", "x2@"}));
}

// The listener is attached before the first fill, so two resets mean one for each fill, however
// many items were removed and added.
TEST(ParamTreeFill, RefillingReplacesEveryItemAndTellsTheViewOnce) {
    CExportParamList params = MakeParams({{"A", "a1"}, {"B", "b1"}, {"B", "b2"}});
    CParamTree tree;
    CCountingListener listener;
    tree.SetListener(&listener);
    FillParameterTree(tree, params);
    tree.CheckItem(FindItem(tree, "a1", "A"));
    FillParameterTree(tree, params);

    EXPECT_EQ(listener.m_nResets, 2);
    // Checks belong to the items, so the check on a1 goes with the old tree.
    EXPECT_EQ(tree.GetCheckedCount(), 0);
    // The root, two groups and three leaves; items left over from the first fill would make it
    // more.
    EXPECT_EQ(Walk(tree).size(), 6u);
}

// Groups A and B have two leaves and C has one, so both partly and fully checked groups can be
// made with few clicks.
class ParamTreeChecks : public ::testing::Test {
  protected:
    void SetUp() override { FillParameterTree(m_tree, m_params); }
    CParamTreeItem* Item(const std::string& strText, const std::string& strParent) {
        return FindItem(m_tree, strText, strParent);
    }

    CExportParamList m_params =
        MakeParams({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"B", "b2"}, {"C", "c1"}});
    CParamTree m_tree;
};

// IsChecked and GetCheckState answer different questions: the first is about an item's own check,
// which a group does not have, the second is worked out from the leaves below.
TEST_F(ParamTreeChecks, CheckingAGroupChecksItsLeavesOnlyAndTheRootShowsPartly) {
    m_tree.CheckItem(Item("A", "All"));

    EXPECT_TRUE(m_tree.IsChecked(Item("a1", "A")));
    EXPECT_TRUE(m_tree.IsChecked(Item("a2", "A")));
    EXPECT_FALSE(m_tree.IsChecked(Item("b1", "B")));
    // Groups carry no check of their own: readers never take them for parameters.
    EXPECT_FALSE(m_tree.IsChecked(Item("A", "All")));
    EXPECT_EQ(m_tree.GetCheckState(Item("A", "All")), TREE_CHECKED);
    EXPECT_EQ(m_tree.GetCheckState(Item("B", "All")), TREE_UNCHECKED);
    EXPECT_EQ(m_tree.GetCheckState(Item("All", "")), TREE_PARTLY);
    EXPECT_EQ(m_tree.GetCheckedCount(), 2);
}

TEST_F(ParamTreeChecks, TheRootChecksAndUnchecksEveryLeaf) {
    // One leaf is checked beforehand, so the root starts partly checked; setting it must fill in
    // the other four and count b2 once.
    m_tree.CheckItem(Item("b2", "B"));
    m_tree.SetCheck(Item("All", ""), true);
    EXPECT_EQ(m_tree.GetCheckedCount(), 5);
    EXPECT_EQ(m_tree.GetCheckState(Item("All", "")), TREE_CHECKED);

    m_tree.SetCheck(Item("All", ""), false);
    EXPECT_EQ(m_tree.GetCheckedCount(), 0);
}

// B has two leaves: with one checked the group shows partly, with both it shows checked.
TEST_F(ParamTreeChecks, LeafChecksMakeTheirGroupPartlyThenChecked) {
    m_tree.CheckItem(Item("b1", "B"));
    EXPECT_EQ(m_tree.GetCheckState(Item("B", "All")), TREE_PARTLY);
    m_tree.CheckItem(Item("b2", "B"));
    EXPECT_EQ(m_tree.GetCheckState(Item("B", "All")), TREE_CHECKED);
}

// A toggle on a partly checked group completes it and does not clear it, so two clicks are needed
// to reach unchecked. A leaf simply changes over.
TEST_F(ParamTreeChecks, ClickingAPartlyCheckedGroupChecksAllThenUnchecksAll) {
    m_tree.CheckItem(Item("a1", "A"));
    m_tree.ToggleCheck(Item("A", "All"));
    EXPECT_EQ(m_tree.GetCheckState(Item("A", "All")), TREE_CHECKED);
    m_tree.ToggleCheck(Item("A", "All"));
    EXPECT_EQ(m_tree.GetCheckState(Item("A", "All")), TREE_UNCHECKED);
    m_tree.ToggleCheck(Item("c1", "C"));
    EXPECT_TRUE(m_tree.IsChecked(Item("c1", "C")));
}

// One check is set on a leaf and one through a group, and both must be gone.
TEST_F(ParamTreeChecks, UncheckAllClearsEveryLeaf) {
    m_tree.CheckItem(Item("a1", "A"));
    m_tree.CheckItem(Item("C", "All"));
    m_tree.UncheckAll();
    EXPECT_EQ(m_tree.GetCheckedCount(), 0);
    EXPECT_EQ(m_tree.GetCheckState(Item("All", "")), TREE_UNCHECKED);
}

TEST_F(ParamTreeChecks, UpdatesInABatchReachTheViewAsOneNotification) {
    CCountingListener listener;
    // Attached after SetUp has filled the tree, which is why no reset is counted.
    m_tree.SetListener(&listener);
    m_tree.BeginUpdate();
    m_tree.UncheckAll();
    m_tree.CheckItem(Item("a1", "A"));
    m_tree.CheckItem(Item("b1", "B"));
    // Inside the batch the checks change at once but the view hears nothing. EndUpdate sends the
    // single notification, so each BeginUpdate needs its EndUpdate.
    EXPECT_EQ(listener.m_nCheckChanges, 0);
    m_tree.EndUpdate();
    EXPECT_EQ(listener.m_nCheckChanges, 1);
    EXPECT_EQ(listener.m_nResets, 0);
}

TEST(ParamTreeEmpty, AnEmptyTreeHasNoWalkAndNoChecks) {
    CParamTree tree;
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_EQ(tree.GetCheckedCount(), 0);
    // Nothing to check afterwards: the call has to return without touching a missing root.
    tree.UncheckAll();
}
