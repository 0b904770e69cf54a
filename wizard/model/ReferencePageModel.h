// The state and the logic of the reference and limits page ("Convert Data - Step 2 of 2"):
// the reference choice, the clock format, the two limit check boxes and the two masked limit
// fields, and the checks made before the wizard moves on.
//
// The Qt page is a thin view of this model. It shows:
//   radio button i checked      <=> GetReferenceChoice() == i (0 Message Index, 1 UE Time
//                                   Stamp, 2 SFN (Diag Counter); no button for other values)
//   Format list selection       GetFormatIndex() (none when outside 0-3), items from
//                                   GetFormatItemText; label and list enabled by
//                                   IsFormatEnabled()
//   "Set Start Point" check box IsStartLimitSet(); "Set End Point" IsEndLimitSet()
//   the two fields              GetStartField()/GetEndField(): mask, template, text, enabled
// and forwards every user action to the matching On... handler, and every edit of a field's
// text (its whole displayed text) to SetStartText/SetEndText. After each change of state the
// model calls OnReferencePageChanged (user edits of a field's text excepted), and the page
// refreshes all its controls from the model. When a check fails, the model asks the page to
// move the focus through OnFocusRequested.
#pragma once

#include <cstdint>
#include <string>

#include "wizard/model/LimitField.h"

// Reference choices (the radio group's index).
enum ReferenceChoice : std::int32_t {
    REFERENCE_CHOICE_MESSAGE_INDEX = 0,
    REFERENCE_CHOICE_UE_TIME_STAMP = 1,
    REFERENCE_CHOICE_SFN_DIAG = 2,
};

// Items of the Format list.
enum FormatItem : std::int32_t {
    FORMAT_ITEM_SLOW = 0,    // "Tessaly Time (Slow)"
    FORMAT_ITEM_FAST = 1,    // "Tessaly Time (Fast)"
    FORMAT_ITEM_MARROQ = 2,  // "Marroq Time"
    FORMAT_ITEM_TICKS = 3,   // "Ticks"
    FORMAT_ITEM_COUNT = 4,
};

// Where the focus goes after Validate.
enum LimitFocus {
    LIMIT_FOCUS_UNCHANGED = 0,
    LIMIT_FOCUS_START_FIELD = 1,
    LIMIT_FOCUS_END_FIELD = 2,
};

// The text of a limit that is off (the reference names are in engine/ReferenceNames.h).
extern const char* const kLimitTextNone;  // "None"

class IReferencePageListener {
  public:
    virtual ~IReferencePageListener() = default;
    // Any state shown by the page changed: refresh every control from the model.
    virtual void OnReferencePageChanged() = 0;
    // A failed check asks for the focus in one of the two fields.
    virtual void OnFocusRequested(LimitFocus nFocus) = 0;
};

class CReferencePageModel {
  public:
    CReferencePageModel();
    CReferencePageModel(const CReferencePageModel&) = delete;
    CReferencePageModel& operator=(const CReferencePageModel&) = delete;

    void SetListener(IReferencePageListener* pListener) { m_pListener = pListener; }
    // The owner passed with every message box of the page (the page's window).
    void SetMessageOwner(const void* pOwner) { m_pMessageOwner = pOwner; }

    // ---- Tables ----

    // The reference name of a choice and format item: "Message Index", "UE Time Stamp " +
    // "(Slow)"/"(Fast)"/"(Marroq)"/"(Ticks)" ("UE Time Stamp " alone for another format
    // item), "SFN (Diag Counter)", or the empty text for a choice outside 0-2.
    static std::string GetReferenceName(std::int32_t nChoice, std::int32_t nFormat);
    // The choice and format item whose reference name is strName, one of the six names
    // (compared exactly); false for any other text. "Message Index" and "SFN (Diag
    // Counter)" give format item 0.
    static bool FindReferenceName(const std::string& strName, std::int32_t& nChoice,
                                  std::int32_t& nFormat);
    // The mask both fields get for a choice and format item; null: no mask.
    static const CLimitMask* GetLimitMask(std::int32_t nChoice, std::int32_t nFormat);
    // "Tessaly Time (Slow)", "Tessaly Time (Fast)", "Marroq Time", "Ticks"; null outside 0-3.
    static const char* GetFormatItemText(std::int32_t nFormat);

    // ---- State ----

    std::int32_t GetReferenceChoice() const { return m_nReferenceChoice; }
    std::int32_t GetFormatIndex() const { return m_nFormatIndex; }
    bool IsStartLimitSet() const { return m_bSetStartPoint != 0; }
    bool IsEndLimitSet() const { return m_bSetEndPoint != 0; }
    bool IsFormatEnabled() const { return m_bFormatEnabled; }
    const CLimitField& GetStartField() const { return m_editStart; }
    const CLimitField& GetEndField() const { return m_editEnd; }

    // The name of the current reference (the table of GetReferenceName).
    std::string GetReferenceName() const;
    // "None" when the start limit is off, else the start field's whole displayed text.
    std::string GetStartText() const;
    // "None" when the end limit is off, else the end field's whole displayed text.
    std::string GetEndText() const;

    // ---- User actions (the page forwards them) ----

    // The page has been created: the format enable, the masks and the field enables follow
    // the state (Message Index, no limits, fields empty, unmasked and disabled at first).
    void OnInitDialog();
    // A reference radio button was clicked (0, 1 or 2): the format enable and the masks
    // follow, and both limits are turned off.
    void OnReferenceClicked(std::int32_t nChoice);
    // The Format list's selection changed: both fields get the new format's mask and
    // initial text; the check boxes keep their state.
    void OnFormatChanged(std::int32_t nFormatIndex);
    // "Set Start Point" / "Set End Point" was clicked; the field is enabled with its limit.
    void OnStartPointClicked(bool bChecked);
    void OnEndPointClicked(bool bChecked);
    // The user edited a field: its whole displayed text. No notification follows.
    void SetStartText(const std::string& strText);
    void SetEndText(const std::string& strText);

    // ---- Checks ----

    // True when the entries may be used. Otherwise shows the one message of the first
    // failing check (OK button, no icon), asks for the focus it names, writes it to
    // *pFocus when given, and returns false; nothing else changes.
    bool Validate(LimitFocus* pFocus = nullptr);
    // Only the range checks of Validate, start before end: a limit that is on and whose raw
    // value does not fit in 32 bits shows "<reference name> start value is out of range."
    // (or "end"), caption "Convert Data", asks for the focus in its field and returns false.
    // The load flow of a settings file runs it after a successful read.
    bool CheckLimitRanges(LimitFocus* pFocus = nullptr);

    // Every character a decimal digit; the empty text passes.
    static bool IsDecimalText(const std::string& strText);
    // An optional "0x"/"0X", then only decimal digits and the letters a-f, A-F; the empty
    // remainder passes.
    static bool IsHexText(const std::string& strText);
    // Whether the end point is not before the start point, by the comparison the reference
    // name chooses; fails for an unknown reference name.
    bool CheckLimitOrder() const;
    // Decimal: the leading digits of both texts compared by their exact value, however many
    // digits they have (the checks admit texts too long for 32 bits).
    static bool CompareDecimalLimits(const std::string& strStart, const std::string& strEnd);
    // Hexadecimal (optional "0x"/"0X"), compared as unsigned numbers.
    static bool CompareHexLimits(const std::string& strStart, const std::string& strEnd);
    // Time texts cut into four or five fixed-position fields; the first differing field
    // decides; equal texts pass.
    static bool CompareTimeLimits(const std::string& strStart, const std::string& strEnd,
                                  int nFields);

    // ---- State changes (also used by the handlers and the settings file) ----

    // Gives both fields the mask of the current reference and format, with its initial
    // text (or removes the masks and empties the texts).
    void ApplyMask();
    // Enables the Format label and list for the UE time stamp only.
    void UpdateFormatEnable();
    // Enables each field with its limit; a disabled field keeps its text.
    void UpdateStartEnable();
    void UpdateEndEnable();
    // Turns both limits off and disables both fields.
    void ClearLimits();
    // Back to the initial state: Message Index, format item 0, no limits, the matching
    // masks and enables.
    void ResetToDefaults();
    // The state read from a settings file: the values are taken as read (no range check),
    // the enables and masks follow them, then the start field gets strStartText and the end
    // field strEndText, replacing the masks' initial texts.
    void RestoreFromSettings(std::int32_t nReferenceChoice, std::int32_t nFormatIndex,
                             std::int32_t bSetStartPoint, const std::string& strStartText,
                             std::int32_t bSetEndPoint, const std::string& strEndText);

  private:
    // The values the controls give back once the members have been shown: a choice outside
    // 0-2 checks no radio button and reads -1, a format outside 0-3 selects no item and
    // reads -1, and a limit flag reads 0 or 1.
    void ReadControls();
    void ShowMessage(const std::string& strText, const std::string& strCaption) const;
    void RequestFocus(LimitFocus nFocus, LimitFocus* pFocus) const;
    // Tells the listener, or, inside a batch, once when the outermost batch ends.
    void NotifyChanged();
    class CChangeBatch;

    CLimitField m_editEnd;
    CLimitField m_editStart;
    std::int32_t m_nReferenceChoice = REFERENCE_CHOICE_MESSAGE_INDEX;
    std::int32_t m_bSetStartPoint = 0;
    std::int32_t m_bSetEndPoint = 0;
    std::int32_t m_nFormatIndex = FORMAT_ITEM_SLOW;
    bool m_bFormatEnabled = false;

    IReferencePageListener* m_pListener = nullptr;
    const void* m_pMessageOwner = nullptr;
    int m_nBatchDepth = 0;
    bool m_bChangePending = false;
};
