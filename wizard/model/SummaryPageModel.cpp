/*
 * Gathers the wizard's choices for display on a summary page and runs the conversion job from
 * there. Refresh pulls the checked parameters and the reference and limit texts out of the wizard.
 * OnConvert validates, switches the page to its running state, prepares the job and starts it, and
 * OnConversionEnded switches the page back, reports the outcome and offers to open the result. The
 * label of the cancel button doubles as state: OnCancel reads it to choose between stopping the
 * job and closing the window.
 */
#include "wizard/model/SummaryPageModel.h"

#include "engine/ConversionJob.h"
#include "engine/ConversionResult.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "wizard/model/WizardModel.h"

// This text and kSummaryBreakText must stay different, because OnCancel tells the two states apart
// by comparing the label.
const char* const kSummaryCancelText = "Cancel";
const char* const kSummaryBreakText = "Break";
const char* const kSummaryWritingText = "Converting... writing the CSV file";

namespace {

const char* const kCaption = "Convert Data";
const char* const kOutcomeCaption = "Data Converter";
const char* const kConvertingStatus = "Converting...";
const char* const kOpenQuestion = "Would you like to open the new converted file?";
const char* const kOpenErrorText = "An error has occured while trying to open the specified file";

struct COutcome {
    ConversionResult nCode;
    const char* pszStatus;
    const char* pszMessage;
};

const COutcome kOutcomes[] = {
    {CONVERT_OK, "Conversion completed", "Conversion ended successfully"},
    {CONVERT_ERRORS, "Conversion completed with errors",
     "Some errors occured while converting the data"},
    {CONVERT_STOPPED, "Conversion was stopped", "Converting operation was not fully completed"},
};

// Returns a pointer into the static table, or null for a code without an entry; the callers handle
// that null.
const COutcome* FindOutcome(std::int32_t nCode) {
    for (const COutcome& outcome : kOutcomes) {
        if (outcome.nCode == nCode) {
            return &outcome;
        }
    }
    return nullptr;
}

}  // namespace

const char* CSummaryPageModel::GetOutcomeStatus(std::int32_t nCode) {
    const COutcome* pOutcome = FindOutcome(nCode);
    return pOutcome ? pOutcome->pszStatus : nullptr;
}

const char* CSummaryPageModel::GetOutcomeMessage(std::int32_t nCode) {
    const COutcome* pOutcome = FindOutcome(nCode);
    return pOutcome ? pOutcome->pszMessage : nullptr;
}

CSummaryPageModel::CSummaryPageModel(CWizardModel& wizard)
    : m_wizard(wizard), m_strCancelText(kSummaryCancelText) {}

// SetStatus comes last because its notification is the one that shows the new reference and limit
// texts; FillParameterList notifies before they are set. The empty status wipes the outcome of an
// earlier run.
void CSummaryPageModel::Refresh() {
    ++m_nRefreshCount;
    FillParameterList();
    const CReferencePageModel& referencePage = m_wizard.GetReferencePage();
    m_strReference = referencePage.GetReferenceName();
    m_strStartPoint = referencePage.GetStartText();
    m_strEndPoint = referencePage.GetEndText();
    SetStatus(std::string());
}

// Rebuilds the list from scratch in the tree's own order, so repeated calls add no duplicates.
// Items that are unchecked or carry no data are left out. A parameter "A" with display name "B"
// becomes "- A (B)".
void CSummaryPageModel::FillParameterList() {
    m_listParams.clear();
    const CParamTree& tree = m_wizard.GetTree();
    for (const CParamTreeItem* pItem = tree.GetFirstItem(); pItem;
         pItem = tree.GetNextItem(pItem)) {
        if (tree.IsChecked(pItem) && pItem->GetItemData()) {
            const CExportParam& param = *pItem->GetItemData();
            m_listParams.push_back("- " + param.m_strParameterName + " (" + param.m_strDisplayName +
                                   ")");
        }
    }
    NotifyChanged();
}

void CSummaryPageModel::SetStatus(const std::string& strText) {
    m_strStatus = strText;
    NotifyChanged();
}

void CSummaryPageModel::EnableRunButtons(bool bEnable) {
    m_bRunButtonsEnabled = bEnable;
    NotifyChanged();
}

void CSummaryPageModel::OnBack() {
    m_wizard.PreviousPage(WIZARD_PAGE_SUMMARY);
}

bool CSummaryPageModel::OnConvert() {
    // While a job runs its worker reads the job description: a second start would rewrite
    // it under the worker's feet. Only the disabled button keeps the user from it; this
    // keeps every caller from it.
    if (IsRunning() || (m_pJob && m_pJob->IsRunning())) {
        return false;
    }
    // A failed validation returns before the buttons, the status or the job description are
    // touched.
    if (!m_wizard.ValidatePages()) {
        return false;
    }
    if (!m_pJob) {
        return false;
    }
    // The running state is set before the job starts, so that an early OnConversionEnded can't be
    // overwritten by "Converting..." and a disabled button.
    EnableRunButtons(false);
    m_strCancelText = kSummaryBreakText;
    SetStatus(kConvertingStatus);
    m_wizard.AssembleJob(*m_pJob);
    // A job that cannot open its log keeps the output names it holds; without these lines
    // the question after it would open the previous job's file instead of failing.
    m_pJob->m_strOutputFileName.clear();
    m_pJob->m_strOutputFolder.clear();
    // Clears a stop request left from the previous run, which would otherwise still be set when
    // the new one begins. It has to precede StartConversion, or it could wipe out a stop meant for
    // the new run.
    m_pJob->m_stopEvent.ResetEvent();
    m_pJob->StartConversion();
    return true;
}

// In the "Break" state the window stays open and the job is only asked to stop. The label remains
// "Break" until OnConversionEnded restores it, so a second click repeats the request.
void CSummaryPageModel::OnCancel() {
    if (m_strCancelText == kSummaryBreakText) {
        if (m_pJob) {
            m_pJob->RequestStop();
        }
        return;
    }
    if (m_pWindow) {
        m_pWindow->CloseWindow();
    }
}

void CSummaryPageModel::OnConversionEnded(std::int32_t nCode) {
    // These members are set directly, without notifying; the SetStatus call below announces them
    // together with the status.
    m_bRunButtonsEnabled = true;
    m_bCancelEnabled = true;
    m_strCancelText = kSummaryCancelText;
    const COutcome* pOutcome = FindOutcome(nCode);
    // The status is on show before the message.
    SetStatus(pOutcome ? pOutcome->pszStatus : "");
    if (pOutcome) {
        ShowMessage(pOutcome->pszMessage, kOutcomeCaption);
    }
    // The question follows every outcome, including errors, a stop and a code without an entry,
    // which gets an empty status and no message of its own.
    if (ShowMessageBox(kOpenQuestion, kCaption, MSGBOX_BUTTONS_YESNO, MSGBOX_ICON_NONE,
                       m_pMessageOwner) != MSGBOX_ANSWER_YES) {
        return;
    }
    std::string strFolder = m_pJob ? m_pJob->m_strOutputFolder : std::string();
    std::string strFileName = m_pJob ? m_pJob->m_strOutputFileName : std::string();
    // An empty file name, left when there is no job or the job set no output name, gives the error
    // text without calling the shell.
    if (strFileName.empty() || !OpenWithShell(strFolder, strFileName)) {
        ShowMessage(kOpenErrorText, kCaption);
    }
}

void CSummaryPageModel::ShowMessage(const std::string& strText,
                                    const std::string& strCaption) const {
    ShowMessageBox(strText, strCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE, m_pMessageOwner);
}

void CSummaryPageModel::NotifyChanged() const {
    if (m_pListener) {
        m_pListener->OnSummaryPageChanged();
    }
}
