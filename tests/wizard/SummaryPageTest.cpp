// The summary page model with a real job: the list and labels, the Idle and Running
// states, starting a conversion of a real log, stopping and closing, and the outcome table
// with the question to open the new file.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/ConversionJob.h"
#include "platform/ShellOpen.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/WaitingObserver.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/WizardModel.h"

namespace {

// Takes over as the shell presenter for as long as it lives: the constructor installs it and keeps
// the one it replaced, and the destructor puts that one back. Instances must therefore end in the
// reverse order of their creation, as locals do.
class CRecordingShell : public IShellOpenPresenter {
  public:
    explicit CRecordingShell(bool bSucceed) : m_bSucceed(bSucceed) {
        m_pPrevious = SetShellOpenPresenter(this);
    }
    ~CRecordingShell() override { SetShellOpenPresenter(m_pPrevious); }
    bool Open(const std::string& strFolder, const std::string& strFileName) override {
        // The attempt is recorded even when the answer is a failure. No separator is added, so the
        // folder must already end in one; the conversion test reads the output file through this
        // very string.
        m_opened.push_back(strFolder + strFileName);
        return m_bSucceed;
    }
    std::vector<std::string> m_opened;

  private:
    bool m_bSucceed;
    IShellOpenPresenter* m_pPrevious;
};

// Counts the requests instead of closing anything. Cancel and Break both arrive through OnCancel,
// and this count tells them apart.
class CClosingWindow : public ISummaryPageWindow {
  public:
    void CloseWindow() override { ++m_nCloses; }
    int m_nCloses = 0;
};

const char* const kOpenQuestion = "Would you like to open the new converted file?";

// Joins the wizard's summary page to a real job on a real log. The job reports to the observer and
// not to the page, so a test has to call OnConversionEnded itself to bring the page back to Idle.
class SummaryPage : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 50 messages here are the 50 rows expected in the output files. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(WriteServingCellLog(m_strLog, 50));
        m_viewer.GetCurrentLog().SetPath(m_strLog);
        m_job.SetObserver(&m_observer);
        ASSERT_TRUE(m_wizard.OnCreate());
        m_summary.SetJob(&m_job);
        m_summary.SetWindow(&m_window);
    }
    // Some tests end just after starting a conversion. Members are destroyed in reverse order, the
    // observer before the job, so the worker has to be finished before that begins. Tests that
    // start nothing come through here too.
    void TearDown() override { m_job.WaitForWorker(); }

    // Matches the group as well as the text, so a parameter name used in two groups still gives
    // the right leaf. Returns null when nothing matches, and the callers pass the result on
    // unchecked, so both texts must be exactly those in the tree.
    CParamTreeItem* Leaf(const std::string& strGroup, const std::string& strText) {
        CParamTree& tree = m_wizard.GetTree();
        for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
            if (p->IsLeaf() && p->GetText() == strText && p->GetParentText() == strGroup) {
                return p;
            }
        }
        return nullptr;
    }
    void CheckServingCell() {
        m_wizard.GetTree().CheckItem(Leaf("Serving Cell Measurement", "Physical Cell Id"));
    }
    // Starts a real conversion and waits for its outcome, as the window would before it
    // hands the outcome to the page.
    ConversionResult ConvertAndWait() {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(m_summary.OnConvert());
        ConversionResult nResult = m_observer.Wait();
        // The report and the end of the worker are separate events. Waiting for both leaves no
        // worker behind when the test reads the file or starts the next conversion.
        m_job.WaitForWorker();
        return nResult;
    }

    // The order of these members matters: the scope and the log path are built from m_app, the job
    // takes the viewer's address, and m_summary refers to a page owned by m_wizard. Each must come
    // after what it uses.
    CTestAppFolder m_app;
    CScopedAppFolder m_scope{m_app.Path()};
    std::string m_strLog = m_app.File("cells.qlg");
    CViewer m_viewer;
    CConversionJob m_job{&m_viewer};
    CWaitingObserver m_observer;
    CClosingWindow m_window;
    CWizardModel m_wizard;
    CSummaryPageModel& m_summary = m_wizard.GetSummaryPage();
};

}  // namespace

TEST_F(SummaryPage, RefreshListsTheCheckedParametersInTreeOrderAndTheLimits) {
    // Checked the other way round from the tree's order.
    m_wizard.GetTree().CheckItem(Leaf("Uplink Buffer Status", "Buffer Size"));
    CheckServingCell();
    CReferencePageModel& page = m_wizard.GetReferencePage();
    page.OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
    // Ticks the end point so that its text counts. The start point stays unticked and is therefore
    // listed as "None".
    page.OnEndPointClicked(true);
    page.SetEndText("00:01.250.000");
    // A leftover status, to show that Refresh clears it.
    m_summary.SetStatus("old status");
    m_summary.Refresh();

    EXPECT_EQ(m_summary.GetParameterLines(),
              (std::vector<std::string>{"- Physical Cell Id (Serving Cell Measurement)",
                                        "- Buffer Size (Uplink Buffer Status)"}));
    EXPECT_EQ(m_summary.GetReferenceText(), "UE Time Stamp (Slow)");
    EXPECT_EQ(m_summary.GetStartPointText(), "None");
    EXPECT_EQ(m_summary.GetEndPointText(), "00:01.250.000");
    EXPECT_EQ(m_summary.GetStatusText(), "");
}

TEST_F(SummaryPage, ConvertRunsTheJobAndTheOutcomeRestoresIdleAndOpensTheFile) {
    CheckServingCell();
    CRecordingMessageBox messages;
    // Answers are used up in the order the boxes appear: OK for the outcome message, Yes for the
    // question. The Yes is what leads to the shell.
    messages.QueueAnswer(MSGBOX_ANSWER_OK);
    messages.QueueAnswer(MSGBOX_ANSWER_YES);
    CRecordingShell shell(true);

    ConversionResult nResult = ConvertAndWait();
    // Running until the window hands the outcome over.
    EXPECT_TRUE(m_summary.IsRunning());
    EXPECT_FALSE(m_summary.IsRunButtonsEnabled());
    EXPECT_EQ(m_summary.GetCancelButtonText(), "Break");
    EXPECT_EQ(m_summary.GetStatusText(), "Converting...");
    ASSERT_EQ(nResult, CONVERT_OK);

    // The hand-over, not the end of the worker, is what returns the page to Idle.
    m_summary.OnConversionEnded(nResult);
    EXPECT_FALSE(m_summary.IsRunning());
    EXPECT_TRUE(m_summary.IsRunButtonsEnabled());
    EXPECT_EQ(m_summary.GetCancelButtonText(), "Cancel");
    EXPECT_EQ(m_summary.GetStatusText(), "Conversion completed");
    EXPECT_EQ(messages.ShownTexts(),
              (std::vector<std::string>{"Conversion ended successfully", kOpenQuestion}));
    ASSERT_EQ(shell.m_opened.size(), 1u);
    EXPECT_EQ(shell.m_opened[0], m_job.m_strOutputFolder + m_job.m_strOutputFileName);
    EXPECT_EQ(m_job.m_strOutputFolder, m_app.OutputFolder());
    // Four header lines and two empty ones, the column line, the empty first row, and one
    // row per message.
    std::vector<std::string> lines = ReadLines(shell.m_opened[0]);
    ASSERT_EQ(lines.size(), 6u + 1u + 1u + 50u);
    // Indexes 0 to 5 are the header block, so 6 is the column line, 7 the empty row, and the
    // messages run from 8 to 57.
    EXPECT_EQ(lines[6], "\"Message Index\",\"Physical Cell Id\"");
    // Message indexes start at 0, so the fiftieth row is 49. In this log the last message's cell
    // id is 49 as well.
    EXPECT_EQ(lines.back(), "\"49\",\"49\"");
}

TEST_F(SummaryPage, OpeningFailsWithItsMessage) {
    CheckServingCell();
    CRecordingMessageBox messages;
    messages.QueueAnswer(MSGBOX_ANSWER_OK);
    messages.QueueAnswer(MSGBOX_ANSWER_YES);
    // The shell refuses, so the Yes is followed by a third box with the error.
    CRecordingShell shell(false);
    m_summary.OnConversionEnded(ConvertAndWait());

    std::vector<CMessageBoxRequest> shown = messages.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].m_strText, "An error has occured while trying to open the specified file");
    EXPECT_EQ(shown[2].m_strCaption, "Convert Data");
    EXPECT_EQ(shown[2].m_nIcon, MSGBOX_ICON_NONE);
}

TEST_F(SummaryPage, EveryOutcomeCodeHasItsStatusAndMessageThenTheQuestion) {
    // Code 7 stands for any value outside the known outcomes: the status becomes empty and no
    // outcome message appears, but the page still returns to Idle and still asks the question.
    struct {
        std::int32_t nCode;
        const char* pszStatus;
        const char* pszMessage;  // null: none
    } cases[] = {
        {CONVERT_OK, "Conversion completed", "Conversion ended successfully"},
        {CONVERT_ERRORS, "Conversion completed with errors",
         "Some errors occured while converting the data"},
        {CONVERT_STOPPED, "Conversion was stopped", "Converting operation was not fully completed"},
        {7, "", nullptr},
    };
    CheckServingCell();
    for (const auto& c : cases) {
        CRecordingMessageBox messages;  // answers No to the question
        CRecordingShell shell(true);
        // The real result is dropped and the table's code is handed over instead. The conversion
        // is still needed to put the page into Running, and each new round can start only because
        // the previous hand-over made it Idle again.
        ConvertAndWait();
        m_summary.OnConversionEnded(c.nCode);

        EXPECT_EQ(m_summary.GetStatusText(), c.pszStatus) << c.nCode;
        EXPECT_TRUE(m_summary.IsRunButtonsEnabled());
        EXPECT_TRUE(m_summary.IsCancelEnabled());
        EXPECT_EQ(m_summary.GetCancelButtonText(), "Cancel");
        std::vector<CMessageBoxRequest> shown = messages.Shown();
        // The recorder is new in each round, so the count starts from zero: outcome message plus
        // question makes 2, and code 7 leaves just the question.
        ASSERT_EQ(shown.size(), c.pszMessage ? 2u : 1u) << c.nCode;
        if (c.pszMessage) {
            EXPECT_EQ(shown[0].m_strText, c.pszMessage);
            EXPECT_EQ(shown[0].m_strCaption, "Data Converter");
            EXPECT_EQ(shown[0].m_nButtons, MSGBOX_BUTTONS_OK);
            EXPECT_EQ(shown[0].m_nIcon, MSGBOX_ICON_NONE);
        }
        EXPECT_EQ(shown.back().m_strText, kOpenQuestion);
        EXPECT_EQ(shown.back().m_strCaption, "Convert Data");
        EXPECT_EQ(shown.back().m_nButtons, MSGBOX_BUTTONS_YESNO);
        // The shell would have succeeded, so an empty list means that No kept the page from
        // calling it.
        EXPECT_TRUE(shell.m_opened.empty());
    }
}

TEST_F(SummaryPage, ConvertWithoutSelectionStartsNothing) {
    CRecordingMessageBox messages;
    EXPECT_FALSE(m_summary.OnConvert());
    EXPECT_EQ(messages.ShownTexts(), std::vector<std::string>{"Please select parameters."});
    EXPECT_FALSE(m_summary.IsRunning());
    EXPECT_TRUE(m_summary.IsRunButtonsEnabled());
    EXPECT_EQ(m_observer.Count(), 0u);
    // No output file was created either. is_empty throws for a missing path, so the folder itself
    // has to exist.
    EXPECT_TRUE(std::filesystem::is_empty(m_app.OutputFolder()));
}

TEST_F(SummaryPage, ConvertWithAFailingReferenceCheckStartsNothing) {
    CheckServingCell();
    // A ticked start point without text fails the reference check. The checked parameter makes
    // sure that the selection is not the reason.
    m_wizard.GetReferencePage().OnStartPointClicked(true);
    CRecordingMessageBox messages;
    EXPECT_FALSE(m_summary.OnConvert());
    EXPECT_EQ(messages.ShownTexts().size(), 1u);
    EXPECT_FALSE(m_summary.IsRunning());
    EXPECT_EQ(m_observer.Count(), 0u);
}

TEST_F(SummaryPage, CancelClosesTheWindowWhileIdleAndBreakOnlyAsksTheJobToStop) {
    m_summary.OnCancel();
    EXPECT_EQ(m_window.m_nCloses, 1);

    CheckServingCell();
    ASSERT_TRUE(m_summary.OnConvert());
    // Break twice, to show that a repeated request neither closes the window nor brings a second
    // report.
    m_summary.OnCancel();
    m_summary.OnCancel();
    // Holds even if the job has already finished, since the event stays signalled until the next
    // start.
    EXPECT_TRUE(m_job.m_stopEvent.IsSignalled());
    EXPECT_EQ(m_window.m_nCloses, 1);
    EXPECT_EQ(m_summary.GetCancelButtonText(), "Break");
    // The result is not compared, because the job may reach its end before it notices the stop.
    m_observer.Wait();
    m_job.WaitForWorker();
    EXPECT_EQ(m_observer.Count(), 1u);  // reported once

    // The next start resets the event, so the job runs to its end.
    CRecordingMessageBox messages;
    // Without this hand-over the page would still be Running and would refuse the next start.
    m_summary.OnConversionEnded(CONVERT_STOPPED);
    EXPECT_TRUE(m_summary.OnConvert());
    EXPECT_FALSE(m_job.m_stopEvent.IsSignalled());
}

TEST_F(SummaryPage, ConvertIsRefusedWhileAJobRunsAndLeavesItsDescriptionAlone) {
    CheckServingCell();
    CRecordingMessageBox messages;
    ASSERT_TRUE(m_summary.OnConvert());
    // Taken before the refused start, so the lines read below come from the first job's file.
    const std::string strFile = m_job.m_strOutputFolder + m_job.m_strOutputFileName;
    // A second start while the first job has not been reported: another choice on the
    // pages, and even a failing check, change nothing of the running job.
    m_wizard.GetTree().CheckItem(Leaf("Uplink Buffer Status", "Buffer Size"));
    m_wizard.GetReferencePage().OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
    EXPECT_FALSE(m_summary.OnConvert());
    // The tree now has two checked leaves, but the job keeps the one it was started with.
    ASSERT_EQ(m_job.m_selectedParams.size(), 1u);
    EXPECT_EQ(m_job.m_selectedParams[0]->m_strParameterName, "Physical Cell Id");
    EXPECT_EQ(m_job.m_nReferenceKind, REF_MESSAGE_INDEX);
    // The refusal is silent, and it comes without any message from the page checks.
    EXPECT_TRUE(messages.ShownTexts().empty());

    EXPECT_EQ(m_observer.Wait(), CONVERT_OK);
    m_job.WaitForWorker();
    // Still refused once the worker is done, until the outcome has been handed over.
    EXPECT_FALSE(m_summary.OnConvert());
    EXPECT_EQ(m_observer.Count(), 1u);
    std::vector<std::string> lines = ReadLines(strFile);
    ASSERT_EQ(lines.size(), 6u + 1u + 1u + 50u);
    EXPECT_EQ(lines[6], "\"Message Index\",\"Physical Cell Id\"");

    m_summary.OnConversionEnded(CONVERT_OK);
    // Once Idle, the page takes up the choices made in the meantime: both parameters and the new
    // reference.
    EXPECT_TRUE(m_summary.OnConvert());
    EXPECT_EQ(m_job.m_selectedParams.size(), 2u);
    EXPECT_EQ(m_job.m_nReferenceKind, REF_SFN_DIAG);
}

TEST_F(SummaryPage, AfterAJobThatCannotOpenItsLogYesFailsInsteadOfOpeningTheOldFile) {
    CheckServingCell();
    {
        CRecordingMessageBox messages;
        m_summary.OnConversionEnded(ConvertAndWait());
    }
    m_viewer.GetCurrentLog().SetPath(m_app.File("missing.qlg"));
    CRecordingMessageBox messages;
    // One answer per box in order: OK for the log error, which the job itself raises, OK for the
    // outcome message, and Yes for the question.
    messages.QueueAnswer(MSGBOX_ANSWER_OK);
    messages.QueueAnswer(MSGBOX_ANSWER_OK);
    messages.QueueAnswer(MSGBOX_ANSWER_YES);
    // This shell would succeed, so the final error box cannot come from a refusal by the shell.
    CRecordingShell shell(true);
    ConversionResult nResult = ConvertAndWait();
    EXPECT_EQ(nResult, CONVERT_ERRORS);
    m_summary.OnConversionEnded(nResult);

    EXPECT_EQ(messages.ShownTexts(),
              (std::vector<std::string>{
                  "Can't open log file.", "Some errors occured while converting the data",
                  kOpenQuestion, "An error has occured while trying to open the specified file"}));
    EXPECT_TRUE(shell.m_opened.empty());
}
