// The state and the logic of the summary page ("Convert Data - Summary"): the list of the
// chosen parameters, the reference, start, end and status labels, the Idle and Running
// states of its buttons, starting and stopping a conversion, and telling its outcome.
//
// The Qt page is a thin view of this model. It shows GetParameterLines() in its list, the
// four label texts, the enabled states of "<  Back", "Convert Data" and "Save Settings"
// (IsRunButtonsEnabled), and button 22032 with GetCancelButtonText() / IsCancelEnabled(); it
// refreshes them all when told OnSummaryPageChanged. Its buttons call OnBack, OnConvert and
// OnCancel (also the dialog's own cancel command); "Save Settings" runs the save flow of the
// settings file (settings/SettingsFlows.h, OnSaveSettings).
//
// The export window supplies its job (SetJob) and a way to close itself (SetWindow), makes
// itself the job's observer, and hands each outcome to OnConversionEnded on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CConversionJob;
class CWizardModel;

class ISummaryPageListener {
  public:
    virtual ~ISummaryPageListener() = default;
    // Any state shown by the page changed: refresh every control from the model.
    virtual void OnSummaryPageChanged() = 0;
};

// What the summary page asks of the export window.
class ISummaryPageWindow {
  public:
    virtual ~ISummaryPageWindow() = default;
    // Ends the whole export window (stopping a running job first).
    virtual void CloseWindow() = 0;
};

extern const char* const kSummaryCancelText;  // "Cancel"
extern const char* const kSummaryBreakText;   // "Break"
// The status while a running job writes its CSV file, after "Converting...".
extern const char* const kSummaryWritingText;  // "Converting... writing the CSV file"

class CSummaryPageModel {
  public:
    explicit CSummaryPageModel(CWizardModel& wizard);
    CSummaryPageModel(const CSummaryPageModel&) = delete;
    CSummaryPageModel& operator=(const CSummaryPageModel&) = delete;

    void SetListener(ISummaryPageListener* pListener) { m_pListener = pListener; }
    void SetMessageOwner(const void* pOwner) { m_pMessageOwner = pOwner; }
    // The export window's job, written by OnConvert and started, stopped and reported on;
    // not owned. Without one, "Convert Data" starts nothing.
    void SetJob(CConversionJob* pJob) { m_pJob = pJob; }
    void SetWindow(ISummaryPageWindow* pWindow) { m_pWindow = pWindow; }

    // ---- State ----

    // "- <parameter name> (<display name>)" per checked leaf, in the tree's walk order.
    const std::vector<std::string>& GetParameterLines() const { return m_listParams; }
    const std::string& GetReferenceText() const { return m_strReference; }
    const std::string& GetStartPointText() const { return m_strStartPoint; }
    const std::string& GetEndPointText() const { return m_strEndPoint; }
    const std::string& GetStatusText() const { return m_strStatus; }
    // "<  Back", "Convert Data" and "Save Settings": enabled while idle.
    bool IsRunButtonsEnabled() const { return m_bRunButtonsEnabled; }
    bool IsCancelEnabled() const { return m_bCancelEnabled; }
    // "Cancel" while idle, "Break" while a conversion runs.
    const std::string& GetCancelButtonText() const { return m_strCancelText; }
    bool IsRunning() const { return m_strCancelText == kSummaryBreakText; }
    // How many times the page was refilled (Refresh); a view empties what it shows of the
    // last run (its progress) when this changes.
    std::uint64_t GetRefreshCount() const { return m_nRefreshCount; }

    // The status text and the message of an outcome code ("Conversion completed" and
    // "Conversion ended successfully" for CONVERT_OK, and so on); null for another code.
    static const char* GetOutcomeStatus(std::int32_t nCode);
    static const char* GetOutcomeMessage(std::int32_t nCode);

    // ---- Operations ----

    // Refills the list, the reference, start and end labels from the other pages, and
    // empties the status. Called when the user leaves the reference page with Next.
    void Refresh();
    void FillParameterList();
    void SetStatus(const std::string& strText);
    void EnableRunButtons(bool bEnable);

    // ---- User actions ----

    // "<  Back": shows the reference page.
    void OnBack();
    // "Convert Data": refused (false, nothing shown or changed) while a job runs, from this
    // call until OnConversionEnded. Otherwise checks both pages (their messages on failure;
    // nothing changes), then
    // Running state, "Converting...", the job assembled from the pages, its stop event
    // reset, and the job started. Returns whether a job was started; its outcome comes
    // later through OnConversionEnded.
    bool OnConvert();
    // Button 22032 and the dialog's cancel command: "Break" asks the running job to stop
    // and changes nothing else; "Cancel" closes the export window.
    void OnCancel();
    // The job's outcome (a ConversionResult; any other code too): Idle state, the status
    // and message of the outcome, then the question whether to open the new file, which is
    // opened with the desktop's default program on Yes.
    void OnConversionEnded(std::int32_t nCode);

  private:
    void ShowMessage(const std::string& strText, const std::string& strCaption) const;
    void NotifyChanged() const;

    CWizardModel& m_wizard;
    std::vector<std::string> m_listParams;
    std::string m_strEndPoint;
    std::string m_strReference;
    std::string m_strStartPoint;
    std::string m_strStatus;
    bool m_bRunButtonsEnabled = true;
    bool m_bCancelEnabled = true;
    std::string m_strCancelText;
    std::uint64_t m_nRefreshCount = 0;

    CConversionJob* m_pJob = nullptr;
    ISummaryPageWindow* m_pWindow = nullptr;
    ISummaryPageListener* m_pListener = nullptr;
    const void* m_pMessageOwner = nullptr;
};
