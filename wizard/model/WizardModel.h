// The model of the wizard view: it owns the parameter tree of the selection page, the
// reference page's model and the summary page's model, knows which page is on show and its
// caption, and offers what the pages call of the view: page changes, the check of the first
// two pages, and the assembly of a conversion job.
//
// The Qt view shows page GetCurrentPage() and titles the window with GetCaption(); it is
// told OnPageChanged when that changes. The selection page's "Next  >" calls
// OnSelectPageNext, the reference page's "Next  >" OnReferencePageNext and its "<  Back"
// OnReferencePageBack; the summary page's actions are in CSummaryPageModel. "Load
// Settings" runs the load flow of the settings file (settings/SettingsFlows.h,
// OnLoadSettings).
#pragma once

#include <memory>
#include <string>

#include "wizard/model/ParamTree.h"
#include "wizard/model/ReferencePageModel.h"
#include "wizard/model/SummaryPageModel.h"

class CConversionJob;

enum WizardPage {
    WIZARD_PAGE_SELECT = 0,
    WIZARD_PAGE_REFERENCE = 1,
    WIZARD_PAGE_SUMMARY = 2,
    WIZARD_PAGE_COUNT = 3,
};

class IWizardListener {
  public:
    virtual ~IWizardListener() = default;
    // Another page is on show: show it alone and retitle the window with GetCaption().
    virtual void OnPageChanged(int nPage) = 0;
};

class CWizardModel {
  public:
    CWizardModel();
    ~CWizardModel();
    CWizardModel(const CWizardModel&) = delete;
    CWizardModel& operator=(const CWizardModel&) = delete;

    void SetListener(IWizardListener* pListener) { m_pListener = pListener; }
    // The owner passed with the messages of the view and the selection page.
    void SetMessageOwner(const void* pOwner) { m_pMessageOwner = pOwner; }

    CParamTree& GetTree() { return m_treeParams; }
    const CParamTree& GetTree() const { return m_treeParams; }
    CReferencePageModel& GetReferencePage() { return m_referencePage; }
    const CReferencePageModel& GetReferencePage() const { return m_referencePage; }
    CSummaryPageModel& GetSummaryPage() { return *m_pSummaryPage; }

    // ---- Creation ----

    // What the view does when it is created: asks the catalogue for its parameters (loading
    // them when needed). With none, shows "No parameters are available. Please check the
    // validity of the ExportParameters database." (caption "Convert Data") and returns
    // false: the view is not created. Otherwise fills the tree, initialises the reference
    // page, shows page 0 and returns true.
    bool OnCreate();
    // Rebuilds the tree from the catalogue's parameter list.
    void FillParameterTree();

    // ---- Checks and assembly ----

    // True when at least one leaf is checked; otherwise shows "Please select parameters."
    // (caption "Convert Data", OK, no icon) and returns false.
    bool HasSelection();
    // The selection check, then (only if it passed) the reference page's Validate.
    bool ValidatePages();
    // Writes the job description from the pages; call after ValidatePages has passed.
    void AssembleJob(CConversionJob& job) const;

    // ---- Pages ----

    int GetCurrentPage() const { return m_nCurrentPage; }
    // "Convert Data - Step 1 of 2", "Convert Data - Step 2 of 2", "Convert Data - Summary";
    // null outside 0-2.
    static const char* GetPageCaption(int nPage);
    // The caption of the page on show: the window's title.
    std::string GetCaption() const;
    // Shows the page after nCurrent (0 or 1 only; other values change nothing).
    void NextPage(int nCurrent);
    // Shows the page before nCurrent (1 or 2 only; other values change nothing).
    void PreviousPage(int nCurrent);

    // ---- Page actions ----

    // Selection page "Next  >": HasSelection, then the reference page.
    void OnSelectPageNext();
    // Reference page "Next  >": Validate, then the summary page, refreshed.
    void OnReferencePageNext();
    // Reference page "<  Back": the selection page, without a check.
    void OnReferencePageBack();

  private:
    void ShowPage(int nPage);

    CParamTree m_treeParams;
    CReferencePageModel m_referencePage;
    std::unique_ptr<CSummaryPageModel> m_pSummaryPage;
    int m_nCurrentPage = WIZARD_PAGE_SELECT;
    IWizardListener* m_pListener = nullptr;
    const void* m_pMessageOwner = nullptr;
};
