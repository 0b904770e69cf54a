/*
 * Drives a three-page wizard from one page number, which changes only in ShowPage. The forward
 * buttons run a check first, and a failed check leaves the page as it is; going back checks
 * nothing. OnCreate comes first: it fills the tree and initialises the reference page before it
 * shows the selection page.
 */
#include "wizard/model/WizardModel.h"

#include "catalogue/ParamCatalog.h"
#include "platform/MessageBox.h"
#include "wizard/model/JobAssembly.h"

namespace {

const char* const kCaption = "Convert Data";
const char* const kNoParametersText =
    "No parameters are available. Please check the validity of the ExportParameters database.";
const char* const kNoSelectionText = "Please select parameters.";

const char* const kPageCaptions[WIZARD_PAGE_COUNT] = {
    "Convert Data - Step 1 of 2", "Convert Data - Step 2 of 2", "Convert Data - Summary"};

}  // namespace

// The summary page keeps company with a model still under construction, but it is declared after
// the tree and the reference page, so both exist by now and both outlive it.
CWizardModel::CWizardModel() : m_pSummaryPage(std::make_unique<CSummaryPageModel>(*this)) {}

CWizardModel::~CWizardModel() = default;

bool CWizardModel::OnCreate() {
    if (CParamCatalog::Instance().GetExportParams().empty()) {
        ShowMessageBox(kNoParametersText, kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE,
                       m_pMessageOwner);
        return false;
    }
    FillParameterTree();
    m_referencePage.OnInitDialog();
    ShowPage(WIZARD_PAGE_SELECT);
    return true;
}

void CWizardModel::FillParameterTree() {
    ::FillParameterTree(m_treeParams, CParamCatalog::Instance().GetExportParams());
}

bool CWizardModel::HasSelection() {
    // The walk stops at the first checked item, so the message appears only after the whole tree
    // was passed without one; an empty tree counts as no selection.
    for (const CParamTreeItem* pItem = m_treeParams.GetFirstItem(); pItem;
         pItem = m_treeParams.GetNextItem(pItem)) {
        if (m_treeParams.IsChecked(pItem)) {
            return true;
        }
    }
    ShowMessageBox(kNoSelectionText, kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE,
                   m_pMessageOwner);
    return false;
}

bool CWizardModel::ValidatePages() {
    return HasSelection() && m_referencePage.Validate();
}

void CWizardModel::AssembleJob(CConversionJob& job) const {
    ::AssembleJob(job, m_treeParams, m_referencePage);
}

const char* CWizardModel::GetPageCaption(int nPage) {
    return nPage >= 0 && nPage < WIZARD_PAGE_COUNT ? kPageCaptions[nPage] : nullptr;
}

std::string CWizardModel::GetCaption() const {
    // The pointer is never null here, because ShowPage is only given page numbers from 0 to 2.
    return GetPageCaption(m_nCurrentPage);
}

void CWizardModel::NextPage(int nCurrent) {
    // The test keeps the number in range: 1 leads to 2, while 2 is ignored instead of leading to
    // 3, which has no caption.
    if (nCurrent == WIZARD_PAGE_SELECT || nCurrent == WIZARD_PAGE_REFERENCE) {
        ShowPage(nCurrent + 1);
    }
}

void CWizardModel::PreviousPage(int nCurrent) {
    if (nCurrent == WIZARD_PAGE_REFERENCE || nCurrent == WIZARD_PAGE_SUMMARY) {
        ShowPage(nCurrent - 1);
    }
}

void CWizardModel::OnSelectPageNext() {
    if (HasSelection()) {
        NextPage(WIZARD_PAGE_SELECT);
    }
}

void CWizardModel::OnReferencePageNext() {
    if (m_referencePage.Validate()) {
        NextPage(WIZARD_PAGE_REFERENCE);
        // Refresh runs after the page change, so the listener hears of the summary page before its
        // texts are refilled.
        m_pSummaryPage->Refresh();
    }
}

void CWizardModel::OnReferencePageBack() {
    PreviousPage(WIZARD_PAGE_REFERENCE);
}

void CWizardModel::ShowPage(int nPage) {
    // The number is stored before the listener is told, because the view asks for GetCaption
    // inside OnPageChanged.
    m_nCurrentPage = nPage;
    if (m_pListener) {
        m_pListener->OnPageChanged(nPage);
    }
}
