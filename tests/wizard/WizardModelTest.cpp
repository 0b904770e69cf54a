// The wizard view's model: creation from the catalogue, page changes and captions, the
// checks of the first two pages and their order.
#include <gtest/gtest.h>

#include "tests/support/RecordingMessageBox.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/WizardModel.h"

namespace {

// Keeps the reported pages in order, one entry per notification, so a test can also see that a
// refused move reports nothing.
class CPageListener : public IWizardListener {
  public:
    void OnPageChanged(int nPage) override { m_pages.push_back(nPage); }
    std::vector<int> m_pages;
};

// The text alone is enough here, as the three catalogue names differ. The tree is filled by
// OnCreate, so a search before that finds nothing, and null goes to the caller.
CParamTreeItem* FindLeaf(CParamTree& tree, const std::string& strText) {
    for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
        if (p->IsLeaf() && p->GetText() == strText) {
            return p;
        }
    }
    return nullptr;
}

class WizardModel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last column becomes the group: "Cells" twice and "Buffers" once give the root two
        // children, the first with two leaves. This has to be in place before OnCreate, which each
        // test calls itself.
        m_app.UseCatalogue({
            {"L1__MEAS__SERVING_CELL_IND", "DIAG", "Physical Cell Id", "", "", 0, 2, "Cells"},
            {"L1__MEAS__SERVING_CELL_IND", "DIAG", "EARFCN", "", "", 2, 4, "Cells"},
            {"MAC__UL__BSR_REPORT", "DIAG", "Buffer Size", "", "", 0, 4, "Buffers"},
        });
    }

    CTestAppFolder m_app;
    CScopedAppFolder m_scope{m_app.Path()};
    CWizardModel m_wizard;
    CPageListener m_listener;
};

}  // namespace

TEST_F(WizardModel, CreationFillsTheTreeFromTheCatalogueAndShowsTheFirstPage) {
    // Set before OnCreate, so that showing page 0 is recorded too.
    m_wizard.SetListener(&m_listener);
    ASSERT_TRUE(m_wizard.OnCreate());
    EXPECT_EQ(m_wizard.GetCurrentPage(), 0);
    EXPECT_EQ(m_wizard.GetCaption(), "Convert Data - Step 1 of 2");
    EXPECT_EQ(m_listener.m_pages, std::vector<int>{0});
    const CParamTreeItem* pRoot = m_wizard.GetTree().GetTopLevelItem(0);
    EXPECT_EQ(pRoot->GetText(), "All");
    ASSERT_EQ(pRoot->GetChildCount(), 2u);
    EXPECT_EQ(pRoot->GetChild(0)->GetText(), "Cells");
    EXPECT_EQ(pRoot->GetChild(0)->GetChildCount(), 2u);
}

// Does without the fixture, whose SetUp would fill the catalogue with three rows.
TEST(WizardModelEmpty, AnEmptyCatalogueFailsTheCreationWithItsMessage) {
    CTestAppFolder app;
    app.UseCatalogue({});
    CScopedAppFolder scope(app.Path());
    CWizardModel wizard;
    CRecordingMessageBox messages;
    EXPECT_FALSE(wizard.OnCreate());
    std::vector<CMessageBoxRequest> shown = messages.Shown();
    ASSERT_FALSE(shown.empty());
    // Looks at the last box only, so messages shown before it do not matter.
    EXPECT_EQ(shown.back().m_strText,
              "No parameters are available. Please check the validity of the ExportParameters "
              "database.");
    EXPECT_EQ(shown.back().m_strCaption, "Convert Data");
    EXPECT_TRUE(wizard.GetTree().IsEmpty());
}

TEST_F(WizardModel, PagesMoveOnlyWithinTheirRange) {
    ASSERT_TRUE(m_wizard.OnCreate());
    // Set after OnCreate, so the list starts without the first page 0 and can be expected to stay
    // empty.
    m_wizard.SetListener(&m_listener);
    // The argument is the page being left. There is nothing before 0 and nothing after 2, and 5 is
    // no page at all, so these three calls neither move nor notify.
    m_wizard.PreviousPage(0);
    m_wizard.NextPage(2);
    m_wizard.NextPage(5);
    EXPECT_EQ(m_wizard.GetCurrentPage(), 0);
    EXPECT_TRUE(m_listener.m_pages.empty());
    m_wizard.NextPage(0);
    m_wizard.NextPage(1);
    EXPECT_EQ(m_wizard.GetCaption(), "Convert Data - Summary");
    m_wizard.NextPage(2);
    m_wizard.PreviousPage(2);
    EXPECT_EQ(m_wizard.GetCaption(), "Convert Data - Step 2 of 2");
    // Traced: 0 to 1, 1 to 2, then NextPage(2) is ignored, and going back from 2 gives 1.
    EXPECT_EQ(m_listener.m_pages, (std::vector<int>{1, 2, 1}));
    // Captions exist for pages 0 to 2; a number past them gives null, not an empty text.
    EXPECT_EQ(CWizardModel::GetPageCaption(3), nullptr);
}

TEST_F(WizardModel, NextNeedsACheckedParameter) {
    ASSERT_TRUE(m_wizard.OnCreate());
    CRecordingMessageBox messages;
    m_wizard.OnSelectPageNext();
    EXPECT_EQ(m_wizard.GetCurrentPage(), 0);
    std::vector<CMessageBoxRequest> shown = messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strText, "Please select parameters.");
    EXPECT_EQ(shown[0].m_strCaption, "Convert Data");
    EXPECT_EQ(shown[0].m_nIcon, MSGBOX_ICON_NONE);

    // One checked leaf is enough to pass.
    m_wizard.GetTree().CheckItem(FindLeaf(m_wizard.GetTree(), "EARFCN"));
    m_wizard.OnSelectPageNext();
    EXPECT_EQ(m_wizard.GetCurrentPage(), 1);
}

TEST_F(WizardModel, TheReferencePageIsNotCheckedWhenTheSelectionFails) {
    ASSERT_TRUE(m_wizard.OnCreate());
    m_wizard.GetReferencePage().OnStartPointClicked(true);  // an empty start point
    CRecordingMessageBox messages;
    // Both pages are wrong at this point. The single message shows that the selection is checked
    // first and that its failure ends the validation.
    EXPECT_FALSE(m_wizard.ValidatePages());
    EXPECT_EQ(messages.ShownTexts(), std::vector<std::string>{"Please select parameters."});

    m_wizard.GetTree().CheckItem(FindLeaf(m_wizard.GetTree(), "EARFCN"));
    // Empties the record, so the next comparison sees only the second call's message.
    messages.Clear();
    EXPECT_FALSE(m_wizard.ValidatePages());
    EXPECT_EQ(messages.ShownTexts(),
              std::vector<std::string>{
                  "Please enter a start point value, or uncheck the 'Set Start Point' checkbox."});
}

TEST_F(WizardModel, TheSummaryFollowsTheTreeEachTimeTheReferencePageIsLeft) {
    ASSERT_TRUE(m_wizard.OnCreate());
    CParamTree& tree = m_wizard.GetTree();
    tree.CheckItem(FindLeaf(tree, "Buffer Size"));
    tree.CheckItem(FindLeaf(tree, "EARFCN"));
    m_wizard.OnSelectPageNext();
    m_wizard.OnReferencePageNext();
    EXPECT_EQ(m_wizard.GetCurrentPage(), 2);
    EXPECT_EQ(m_wizard.GetSummaryPage().GetParameterLines().size(), 2u);

    // Two steps back, from the summary to page 1 and from there to page 0, as a user would go to
    // change the selection.
    m_wizard.GetSummaryPage().OnBack();
    m_wizard.OnReferencePageBack();
    // The summary's lines are rebuilt when the reference page is left with Next, so the walk
    // forward below is needed before the change shows.
    tree.SetCheck(FindLeaf(tree, "EARFCN"), false);
    m_wizard.OnSelectPageNext();
    m_wizard.OnReferencePageNext();
    EXPECT_EQ(m_wizard.GetSummaryPage().GetParameterLines(),
              std::vector<std::string>{"- Buffer Size (Buffers)"});
}

TEST_F(WizardModel, AFailingReferenceCheckKeepsTheReferencePage) {
    ASSERT_TRUE(m_wizard.OnCreate());
    // Moves straight to page 1 without the selection check. Nothing is checked in the tree, yet
    // the only message is about the start value, so leaving this page does not check the selection
    // again.
    m_wizard.NextPage(0);
    CReferencePageModel& page = m_wizard.GetReferencePage();
    page.OnStartPointClicked(true);
    // The reference is still the initial one, Message Index, whose start value has to be a number.
    page.SetStartText("abc");
    CRecordingMessageBox messages;
    m_wizard.OnReferencePageNext();
    EXPECT_EQ(m_wizard.GetCurrentPage(), 1);
    EXPECT_EQ(messages.ShownTexts(),
              std::vector<std::string>{"Message Index start value must be a positive integer."});
}
