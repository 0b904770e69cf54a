// The "Save Settings" and "Load Settings" flows: the file dialogs they ask for, what the
// user's answers do, and the messages of failures.
#include <gtest/gtest.h>

#include "platform/FileDialog.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"
#include "wizard/settings/SettingsFlows.h"

namespace {

// Records every file dialog and answers with the queued path (or cancels).
class CRecordingFileDialog : public IFileDialogPresenter {
  public:
    // SetFileDialogPresenter hands back the presenter it replaces and the destructor reinstates
    // that one, so nested objects of this class have to be destroyed in the reverse order of their
    // creation.
    CRecordingFileDialog() { m_pPrevious = SetFileDialogPresenter(this); }
    ~CRecordingFileDialog() override { SetFileDialogPresenter(m_pPrevious); }
    CFileDialogAnswer Present(const CFileDialogRequest& request) override {
        m_requests.push_back(request);
        CFileDialogAnswer answer;
        // An empty path means cancel, so a confirmed dialog without a path cannot be staged. The
        // request is recorded in either case.
        answer.m_bConfirmed = !m_strAnswer.empty();
        answer.m_strPathName = m_strAnswer;
        return answer;
    }
    std::string m_strAnswer;  // empty: cancel
    std::vector<CFileDialogRequest> m_requests;

  private:
    IFileDialogPresenter* m_pPrevious;
};

class SettingsFlows : public ::testing::Test {
  protected:
    void SetUp() override {
        FillParameterTree(m_wizard.GetTree(), m_params);
        m_wizard.GetReferencePage().OnInitDialog();
    }
    // Searches by the leaf's own text, which is enough here because a1 and b1 each occur once;
    // IsLeaf keeps the groups out.
    CParamTreeItem* Leaf(const std::string& strText) {
        CParamTree& tree = m_wizard.GetTree();
        for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
            if (p->IsLeaf() && p->GetText() == strText) {
                return p;
            }
        }
        return nullptr;
    }

    // The order of these members matters. The folder must exist before m_scope makes it the
    // process's application folder, and, as members are destroyed in reverse, the override ends
    // before the folder object goes. m_params likewise outlives the wizard whose tree is filled
    // from it.
    CTestAppFolder m_app;
    CScopedAppFolder m_scope{m_app.Path()};
    CExportParamList m_params = MakeParams({{"A", "a1"}, {"B", "b1"}});
    CWizardModel m_wizard;
    CRecordingFileDialog m_dialog;
    CRecordingMessageBox m_messages;
    std::string m_strPath = m_app.OutputFolder() + "choice.rnf";
};

}  // namespace

TEST_F(SettingsFlows, BothDialogsAskForSettingsFilesInTheConvertedFilesFolder) {
    // Saving asks for a file only once a parameter is selected. With m_strAnswer left empty both
    // dialogs are cancelled, so the count checked at the end is still 1.
    m_wizard.GetTree().CheckItem(Leaf("a1"));
    OnSaveSettings(m_wizard);
    OnLoadSettings(m_wizard);
    // ASSERT stops the test if a dialog is missing, since the loop indexes both requests.
    ASSERT_EQ(m_dialog.m_requests.size(), 2u);
    const char* const titles[] = {"Save Conversion Settings", "Load Conversion Settings"};
    const FileDialogKind kinds[] = {FILE_DIALOG_SAVE, FILE_DIALOG_OPEN};
    for (std::size_t i = 0; i < 2; ++i) {
        const CFileDialogRequest& request = m_dialog.m_requests[i];
        EXPECT_EQ(request.m_nKind, kinds[i]);
        EXPECT_EQ(request.m_strTitle, titles[i]);
        EXPECT_EQ(request.m_strFilter, "Data Conversion Configuration Files (*.rnf)|*.rnf||");
        EXPECT_EQ(request.m_strInitialFolder, m_app.OutputFolder());
        EXPECT_EQ(request.m_strDefaultExtension, "rnf");
        EXPECT_EQ(request.m_strFileName, "");
        EXPECT_EQ(request.m_nFlags, FILE_DIALOG_HIDE_READ_ONLY | FILE_DIALOG_OVERWRITE_PROMPT);
    }
    EXPECT_TRUE(m_messages.Shown().empty());  // both cancelled: nothing happens
    EXPECT_EQ(m_wizard.GetTree().GetCheckedCount(), 1);
}

TEST_F(SettingsFlows, SavingChecksThePagesBeforeAnyDialog) {
    EXPECT_FALSE(OnSaveSettings(m_wizard));
    EXPECT_TRUE(m_dialog.m_requests.empty());
    EXPECT_EQ(m_messages.ShownTexts(), std::vector<std::string>{"Please select parameters."});
}

TEST_F(SettingsFlows, SaveThenLoadGivesTheSameChoice) {
    m_wizard.GetTree().CheckItem(Leaf("b1"));
    m_wizard.GetReferencePage().OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
    m_dialog.m_strAnswer = m_strPath;
    ASSERT_TRUE(OnSaveSettings(m_wizard));

    // Tree and page are both cleared first, so the choice checked afterwards can only come from
    // the file.
    m_wizard.GetTree().UncheckAll();
    m_wizard.GetReferencePage().ResetToDefaults();
    ASSERT_TRUE(OnLoadSettings(m_wizard));
    EXPECT_TRUE(m_wizard.GetTree().IsChecked(Leaf("b1")));
    EXPECT_EQ(m_wizard.GetReferencePage().GetReferenceName(), "SFN (Diag Counter)");
    EXPECT_TRUE(m_messages.Shown().empty());
}

TEST_F(SettingsFlows, ALoadedLimitBeyond32BitsIsReportedAndKeptForMending) {
    m_wizard.GetTree().CheckItem(Leaf("b1"));
    CReferencePageModel& page = m_wizard.GetReferencePage();
    page.OnEndPointClicked(true);
    page.SetEndText("4294967296");  // as a file written elsewhere may hold it
    m_dialog.m_strAnswer = m_strPath;
    // SaveSettings is called directly because it writes the text as it stands, whereas the save
    // flow checks the pages first. 4294967296 is 2^32, one more than 32 bits can hold.
    ASSERT_TRUE(SaveSettings(m_strPath, m_wizard));
    page.ResetToDefaults();

    // The load counts as successful although a message is shown: the loaded choice stays in the
    // wizard, out-of-range value included, and is not reset as after a failed load.
    EXPECT_TRUE(OnLoadSettings(m_wizard));
    std::vector<CMessageBoxRequest> shown = m_messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strText, "Message Index end value is out of range.");
    EXPECT_EQ(shown[0].m_strCaption, "Convert Data");
    EXPECT_TRUE(m_wizard.GetTree().IsChecked(Leaf("b1")));
    EXPECT_EQ(page.GetEndText(), "4294967296");
    // The pages' check refuses it until it is mended.
    m_messages.Clear();
    EXPECT_FALSE(m_wizard.ValidatePages());
    EXPECT_EQ(m_messages.ShownTexts(),
              std::vector<std::string>{"Message Index end value is out of range."});
    // 4294967295 is the largest 32-bit value, so it is the last one accepted.
    page.SetEndText("4294967295");
    EXPECT_TRUE(m_wizard.ValidatePages());
}

TEST_F(SettingsFlows, AFailedSaveSaysSo) {
    m_wizard.GetTree().CheckItem(Leaf("b1"));
    // The dialog is confirmed, but the folder in its answer does not exist, so the failure comes
    // from creating the file.
    m_dialog.m_strAnswer = m_app.File("no such folder/choice.rnf");
    EXPECT_FALSE(OnSaveSettings(m_wizard));
    std::vector<CMessageBoxRequest> shown = m_messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strText, "Cannot Save Data Conversion Settings");
    EXPECT_EQ(shown[0].m_strCaption, "Convert Data");
    EXPECT_EQ(shown[0].m_nIcon, MSGBOX_ICON_NONE);
}

TEST_F(SettingsFlows, AFailedLoadResetsTheWizardAndSaysSo) {
    m_wizard.GetTree().CheckItem(Leaf("a1"));
    m_wizard.GetReferencePage().OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    m_wizard.GetReferencePage().OnStartPointClicked(true);
    // An empty file already fails at the count of entries. The leaf, reference and limit set above
    // give the reset something to undo.
    WriteFileBytes(m_strPath, "");
    m_dialog.m_strAnswer = m_strPath;

    EXPECT_FALSE(OnLoadSettings(m_wizard));
    EXPECT_EQ(m_wizard.GetTree().GetCheckedCount(), 0);
    EXPECT_EQ(m_wizard.GetReferencePage().GetReferenceChoice(), 0);
    EXPECT_FALSE(m_wizard.GetReferencePage().IsStartLimitSet());
    EXPECT_FALSE(m_wizard.GetReferencePage().IsFormatEnabled());
    std::vector<CMessageBoxRequest> shown = m_messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strText, "Cannot Load Data Conversion Settings");
    EXPECT_EQ(shown[0].m_strCaption, "Convert Data");

    // A file that is not there fails the same way.
    m_messages.Clear();
    m_dialog.m_strAnswer = m_app.File("missing.rnf");
    EXPECT_FALSE(OnLoadSettings(m_wizard));
    EXPECT_EQ(m_messages.ShownTexts(),
              std::vector<std::string>{"Cannot Load Data Conversion Settings"});
}

TEST(FileDialogFilter, SplitsIntoDescriptionsAndPatterns) {
    // Fields alternate between description and pattern, split at |, and the closing || adds no
    // empty entry. A semicolon stays inside its pattern: *.txt;*.log is one field, so the second
    // filter below gives two entries, not three.
    auto entries = SplitFileDialogFilter("Data Conversion Configuration Files (*.rnf)|*.rnf||");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "Data Conversion Configuration Files (*.rnf)");
    EXPECT_EQ(entries[0].second, "*.rnf");
    entries = SplitFileDialogFilter("Text (*.txt)|*.txt;*.log|All (*)|*||");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].second, "*");
    EXPECT_TRUE(SplitFileDialogFilter("").empty());
}

TEST(FileDialogDefault, WithoutAPresenterEveryDialogIsCancelled) {
    // This holds while no presenter is installed, so it depends on CRecordingFileDialog
    // reinstating the previous one when it is destroyed.
    EXPECT_FALSE(RunFileDialog(CFileDialogRequest{}).m_bConfirmed);
}
