/*
 * Holds the state of a wizard page that picks a reference and optional start and end limits, and
 * checks what was entered. A user action stores its value, then a chain of state changes derives
 * the format enable, the input masks and the field enables from it, with ReadControls normalising
 * stored values on the way. Actions that run such a chain open a CChangeBatch, so the nested
 * notifications reach the listener as one. The checks first turn choice and format into a
 * reference name, and that name selects the tests and the comparison.
 */
#include "wizard/model/ReferencePageModel.h"

#include "catalogue/ParamCatalog.h"
#include "engine/ReferenceNames.h"
#include "platform/MessageBox.h"
#include "wizard/model/JobAssembly.h"
#include "wizard/model/LimitText.h"

// The extern declaration in the header gives this constant external linkage. Without that include,
// a const at namespace scope would be local to this translation unit.
const char* const kLimitTextNone = "None";

namespace {

const char* const kCaption = "Convert Data";
// The platform's default caption (the application's title).
const char* const kDefaultCaption = "";

// The trailing blank belongs to the name. Prefix plus suffix must match the kReferenceName...
// constants exactly, because Validate and CheckLimitOrder compare the built name with them.
const char* const kTimeStampPrefix = "UE Time Stamp ";
// Indexed by FormatItem, as is kFormatItemTexts, so the order of both tables must follow that
// enum.
const char* const kTimeStampSuffixes[FORMAT_ITEM_COUNT] = {"(Slow)", "(Fast)", "(Marroq)",
                                                           "(Ticks)"};
const char* const kFormatItemTexts[FORMAT_ITEM_COUNT] = {
    "Tessaly Time (Slow)", "Tessaly Time (Fast)", "Marroq Time", "Ticks"};

const char* const kStartEmptyText =
    "Please enter a start point value, or uncheck the 'Set Start Point' checkbox.";
const char* const kEndEmptyText =
    "Please enter an end point value, or uncheck the 'Set End Point' checkbox.";
// This text and the five after it are appended to the reference name, hence the leading blank:
// "Message Index" gives "Message Index start value is out of range." for the range text.
const char* const kDecimalStartText = " start value must be a positive integer.";
const char* const kDecimalEndText = " end value must be a positive integer.";
const char* const kHexStartText = " start value must be a hexadecimal number";
const char* const kHexEndText = " end value must be a hexadecimal number";
const char* const kRangeStartText = " start value is out of range.";
const char* const kRangeEndText = " end value is out of range.";
const char* const kOrderText = "End point value must be greater or equal to start point value.";

// The upper bound is exclusive. The value -1, which ReadControls stores for "nothing selected",
// fails here, so it can't reach an array index guarded by this test.
bool IsInRange(std::int32_t nValue, std::int32_t nCount) {
    return nValue >= 0 && nValue < nCount;
}

}  // namespace

// Collects the notifications of a sequence of state changes into one.
class CReferencePageModel::CChangeBatch {
  public:
    explicit CChangeBatch(CReferencePageModel& model) : m_model(model) { ++m_model.m_nBatchDepth; }
    ~CChangeBatch() {
        // The depth drops before NotifyChanged is called; at a depth above zero that call would
        // only set the pending mark again and the listener would hear nothing.
        if (--m_model.m_nBatchDepth == 0 && m_model.m_bChangePending) {
            m_model.NotifyChanged();
        }
    }
    // A copy would lower the depth twice for a single increment.
    CChangeBatch(const CChangeBatch&) = delete;
    CChangeBatch& operator=(const CChangeBatch&) = delete;

  private:
    CReferencePageModel& m_model;
};

CReferencePageModel::CReferencePageModel() = default;

std::string CReferencePageModel::GetReferenceName(std::int32_t nChoice, std::int32_t nFormat) {
    switch (nChoice) {
        case REFERENCE_CHOICE_MESSAGE_INDEX:
            return kReferenceNameMessageIndex;
        case REFERENCE_CHOICE_UE_TIME_STAMP: {
            std::string strName = kTimeStampPrefix;
            // An unselected format (-1) leaves the bare prefix. CheckLimitOrder has no comparison
            // for that name and fails it.
            if (IsInRange(nFormat, FORMAT_ITEM_COUNT)) {
                strName += kTimeStampSuffixes[nFormat];
            }
            return strName;
        }
        case REFERENCE_CHOICE_SFN_DIAG:
            return kReferenceNameSfn;
        default:
            return std::string();
    }
}

// Builds each valid name with GetReferenceName and compares, so the two directions can't drift
// apart. "UE Time Stamp (Marroq)" is met at choice 1, format 2. The bare prefix is not among the
// candidates, and on failure both outputs keep their old values.
bool CReferencePageModel::FindReferenceName(const std::string& strName, std::int32_t& nChoice,
                                            std::int32_t& nFormat) {
    for (std::int32_t nCandidateChoice = 0; nCandidateChoice < 3; ++nCandidateChoice) {
        // Only the time stamp's name depends on the format; trying the other choices once makes
        // them report format 0.
        const std::int32_t nFormats =
            nCandidateChoice == REFERENCE_CHOICE_UE_TIME_STAMP ? FORMAT_ITEM_COUNT : 1;
        for (std::int32_t nCandidateFormat = 0; nCandidateFormat < nFormats; ++nCandidateFormat) {
            if (GetReferenceName(nCandidateChoice, nCandidateFormat) == strName) {
                nChoice = nCandidateChoice;
                nFormat = nCandidateFormat;
                return true;
            }
        }
    }
    return false;
}

// The format counts only for the time stamp choice. The masks have to agree with the field counts
// in CheckLimitOrder: four for the slow format, five for the fast and Marroq formats. Message
// Index and Ticks are plain numbers and get no mask.
const CLimitMask* CReferencePageModel::GetLimitMask(std::int32_t nChoice, std::int32_t nFormat) {
    if (nChoice == REFERENCE_CHOICE_UE_TIME_STAMP) {
        if (nFormat == FORMAT_ITEM_SLOW) {
            return &g_fourFieldTimeMask;
        }
        if (nFormat == FORMAT_ITEM_FAST || nFormat == FORMAT_ITEM_MARROQ) {
            return &g_fiveFieldTimeMask;
        }
        return nullptr;
    }
    if (nChoice == REFERENCE_CHOICE_SFN_DIAG) {
        return &g_sfnMask;
    }
    return nullptr;
}

const char* CReferencePageModel::GetFormatItemText(std::int32_t nFormat) {
    return IsInRange(nFormat, FORMAT_ITEM_COUNT) ? kFormatItemTexts[nFormat] : nullptr;
}

std::string CReferencePageModel::GetReferenceName() const {
    return GetReferenceName(m_nReferenceChoice, m_nFormatIndex);
}

std::string CReferencePageModel::GetStartText() const {
    return m_bSetStartPoint ? m_editStart.GetText() : std::string(kLimitTextNone);
}

std::string CReferencePageModel::GetEndText() const {
    return m_bSetEndPoint ? m_editEnd.GetText() : std::string(kLimitTextNone);
}

// ---- User actions ----

void CReferencePageModel::OnInitDialog() {
    CChangeBatch batch(*this);
    UpdateFormatEnable();
    ApplyMask();
    UpdateStartEnable();
    UpdateEndEnable();
    NotifyChanged();
}

// Switching the reference makes the old limits meaningless, so ApplyMask replaces both texts and
// ClearLimits then turns both limits off. A click on the choice already active does the same.
void CReferencePageModel::OnReferenceClicked(std::int32_t nChoice) {
    CChangeBatch batch(*this);
    m_nReferenceChoice = nChoice;
    ReadControls();
    UpdateFormatEnable();
    ApplyMask();
    ClearLimits();
    NotifyChanged();
}

void CReferencePageModel::OnFormatChanged(std::int32_t nFormatIndex) {
    CChangeBatch batch(*this);
    m_nFormatIndex = nFormatIndex;
    ApplyMask();
    NotifyChanged();
}

void CReferencePageModel::OnStartPointClicked(bool bChecked) {
    CChangeBatch batch(*this);
    m_bSetStartPoint = bChecked ? 1 : 0;
    UpdateStartEnable();
    NotifyChanged();
}

void CReferencePageModel::OnEndPointClicked(bool bChecked) {
    CChangeBatch batch(*this);
    m_bSetEndPoint = bChecked ? 1 : 0;
    UpdateEndEnable();
    NotifyChanged();
}

// The text goes straight into the field, and no check runs until Validate or CheckLimitRanges is
// called.
void CReferencePageModel::SetStartText(const std::string& strText) {
    m_editStart.SetText(strText);
}

void CReferencePageModel::SetEndText(const std::string& strText) {
    m_editEnd.SetText(strText);
}

// ---- Checks ----

bool CReferencePageModel::Validate(LimitFocus* pFocus) {
    if (pFocus) {
        *pFocus = LIMIT_FOCUS_UNCHANGED;
    }
    ReadControls();
    const std::string strName = GetReferenceName();
    // Both flags are false for the slow, fast and Marroq formats, whose limits therefore get just
    // the empty and range tests.
    const bool bDecimal = strName == kReferenceNameMessageIndex || strName == kReferenceNameTicks;
    const bool bHex = strName == kReferenceNameSfn;
    // The units the job assembly will convert the limits into.
    const std::int32_t nKind = GetReferenceKindFromName(strName);
    const std::int32_t nFormat = GetTimeFormatFromName(strName);

    if (m_bSetStartPoint) {
        const std::string& strText = m_editStart.GetText();
        // The empty text has to be caught first, because IsDecimalText and IsHexText both accept
        // it.
        if (strText.empty()) {
            ShowMessage(kStartEmptyText, kCaption);
            RequestFocus(LIMIT_FOCUS_START_FIELD, pFocus);
            return false;
        }
        if (bDecimal && !IsDecimalText(strText)) {
            ShowMessage(strName + kDecimalStartText, kCaption);
            RequestFocus(LIMIT_FOCUS_START_FIELD, pFocus);
            return false;
        }
        if (bHex && !IsHexText(strText)) {
            ShowMessage(strName + kHexStartText, kCaption);
            RequestFocus(LIMIT_FOCUS_START_FIELD, pFocus);
            return false;
        }
        if (!IsLimitInRange(strText, nKind, nFormat)) {
            ShowMessage(strName + kRangeStartText, kCaption);
            RequestFocus(LIMIT_FOCUS_START_FIELD, pFocus);
            return false;
        }
    }
    if (m_bSetEndPoint) {
        const std::string& strText = m_editEnd.GetText();
        if (strText.empty()) {
            ShowMessage(kEndEmptyText, kCaption);
            RequestFocus(LIMIT_FOCUS_END_FIELD, pFocus);
            return false;
        }
        if (bDecimal && !IsDecimalText(strText)) {
            ShowMessage(strName + kDecimalEndText, kDefaultCaption);
            return false;
        }
        if (bHex && !IsHexText(strText)) {
            ShowMessage(strName + kHexEndText, kCaption);
            RequestFocus(LIMIT_FOCUS_END_FIELD, pFocus);
            return false;
        }
        if (!IsLimitInRange(strText, nKind, nFormat)) {
            ShowMessage(strName + kRangeEndText, kCaption);
            RequestFocus(LIMIT_FOCUS_END_FIELD, pFocus);
            return false;
        }
    }
    // Order is tested only when both limits are on and have passed their own checks. Equal limits
    // pass. A failure concerns both fields, so the focus is left where it is.
    if (m_bSetStartPoint && m_bSetEndPoint && !CheckLimitOrder()) {
        ShowMessage(kOrderText, kCaption);
        return false;
    }
    return true;
}

bool CReferencePageModel::CheckLimitRanges(LimitFocus* pFocus) {
    if (pFocus) {
        *pFocus = LIMIT_FOCUS_UNCHANGED;
    }
    ReadControls();
    const std::string strName = GetReferenceName();
    const std::int32_t nKind = GetReferenceKindFromName(strName);
    const std::int32_t nFormat = GetTimeFormatFromName(strName);
    // The text is tested without the empty and digit checks that come first in Validate, and the
    // order of the two limits is not compared.
    if (m_bSetStartPoint && !IsLimitInRange(m_editStart.GetText(), nKind, nFormat)) {
        ShowMessage(strName + kRangeStartText, kCaption);
        RequestFocus(LIMIT_FOCUS_START_FIELD, pFocus);
        return false;
    }
    if (m_bSetEndPoint && !IsLimitInRange(m_editEnd.GetText(), nKind, nFormat)) {
        ShowMessage(strName + kRangeEndText, kCaption);
        RequestFocus(LIMIT_FOCUS_END_FIELD, pFocus);
        return false;
    }
    return true;
}

bool CReferencePageModel::IsDecimalText(const std::string& strText) {
    for (char c : strText) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool CReferencePageModel::IsHexText(const std::string& strText) {
    std::size_t nStart = 0;
    // The length test comes first because the prefix test reads two characters. For "0x1F" the
    // scan starts at index 2 and sees "1F"; "x1" has no prefix and fails at the "x".
    if (strText.size() >= 2 && strText[0] == '0' && (strText[1] == 'x' || strText[1] == 'X')) {
        nStart = 2;
    }
    for (std::size_t i = nStart; i < strText.size(); ++i) {
        char c = strText[i];
        if (!((c >= '0' && c <= '9') || CParamCatalog::IsHexLetter(c))) {
            return false;
        }
    }
    return true;
}

// The time branches read GetStartText and GetEndText, which give "None" for a limit that is off,
// so call this only with both limits on, as Validate does.
bool CReferencePageModel::CheckLimitOrder() const {
    const std::string strName = GetReferenceName();
    if (strName == kReferenceNameMessageIndex || strName == kReferenceNameTicks) {
        return CompareDecimalLimits(m_editStart.GetText(), m_editEnd.GetText());
    }
    if (strName == kReferenceNameSlow) {
        return CompareTimeLimits(GetStartText(), GetEndText(), 4);
    }
    if (strName == kReferenceNameFast || strName == kReferenceNameMarroq) {
        return CompareTimeLimits(GetStartText(), GetEndText(), 5);
    }
    if (strName == kReferenceNameSfn) {
        return CompareHexLimits(m_editStart.GetText(), m_editEnd.GetText());
    }
    return false;
}

bool CReferencePageModel::CompareDecimalLimits(const std::string& strStart,
                                               const std::string& strEnd) {
    // The end is passed first, so a result of zero or more means it is not before the start. With
    // start "9" and end "10" the values decide and the pair passes, although "10" sorts before "9"
    // as text.
    return CompareLeadingDecimals(strEnd, strStart) >= 0;
}

bool CReferencePageModel::CompareHexLimits(const std::string& strStart, const std::string& strEnd) {
    // The prefix may differ between the two: start "1F" and end "0x20" compare as 31 and 32 and
    // pass.
    return ReadHexNumber(strEnd) >= ReadHexNumber(strStart);
}

bool CReferencePageModel::CompareTimeLimits(const std::string& strStart, const std::string& strEnd,
                                            int nFields) {
    const CTimeLimitFields start = ReadTimeLimitFields(strStart);
    const CTimeLimitFields end = ReadTimeLimitFields(strEnd);
    // The fields run from the most to the least significant, which lets the first difference
    // decide. From 1 min 59 s to 2 min 0 s the minutes settle it, 2 > 1, and the seconds are not
    // looked at. With nFields 4 the tenths are ignored.
    const std::uint32_t startValues[] = {start.m_nMinutes, start.m_nSeconds, start.m_nMilliseconds,
                                         start.m_nMicroseconds, start.m_nTenths};
    const std::uint32_t endValues[] = {end.m_nMinutes, end.m_nSeconds, end.m_nMilliseconds,
                                       end.m_nMicroseconds, end.m_nTenths};
    for (int i = 0; i < nFields && i < 5; ++i) {
        if (endValues[i] != startValues[i]) {
            return endValues[i] > startValues[i];
        }
    }
    return true;
}

// ---- State changes ----

void CReferencePageModel::ApplyMask() {
    ReadControls();
    m_editStart.ClearMask();
    m_editStart.SetText(std::string());
    m_editEnd.ClearMask();
    m_editEnd.SetText(std::string());
    if (const CLimitMask* pMask = GetLimitMask(m_nReferenceChoice, m_nFormatIndex)) {
        m_editStart.SetMask(*pMask);
        m_editStart.SetText(pMask->m_pszInitialText);
        m_editEnd.SetMask(*pMask);
        m_editEnd.SetText(pMask->m_pszInitialText);
    }
    NotifyChanged();
}

void CReferencePageModel::UpdateFormatEnable() {
    m_bFormatEnabled = m_nReferenceChoice == REFERENCE_CHOICE_UE_TIME_STAMP;
    NotifyChanged();
}

void CReferencePageModel::UpdateStartEnable() {
    ReadControls();
    m_editStart.Enable(m_bSetStartPoint != 0);
    NotifyChanged();
}

void CReferencePageModel::UpdateEndEnable() {
    ReadControls();
    m_editEnd.Enable(m_bSetEndPoint != 0);
    NotifyChanged();
}

void CReferencePageModel::ClearLimits() {
    m_bSetStartPoint = 0;
    m_bSetEndPoint = 0;
    m_editStart.Enable(false);
    m_editEnd.Enable(false);
    NotifyChanged();
}

// The members are set before the update calls, since each of those derives its result from them.
void CReferencePageModel::ResetToDefaults() {
    CChangeBatch batch(*this);
    m_nReferenceChoice = REFERENCE_CHOICE_MESSAGE_INDEX;
    m_bSetStartPoint = 0;
    m_bSetEndPoint = 0;
    m_nFormatIndex = FORMAT_ITEM_SLOW;
    UpdateFormatEnable();
    ApplyMask();
    UpdateStartEnable();
    UpdateEndEnable();
    NotifyChanged();
}

void CReferencePageModel::RestoreFromSettings(
    std::int32_t nReferenceChoice, std::int32_t nFormatIndex, std::int32_t bSetStartPoint,
    const std::string& strStartText, std::int32_t bSetEndPoint, const std::string& strEndText) {
    CChangeBatch batch(*this);
    m_nReferenceChoice = nReferenceChoice;
    m_nFormatIndex = nFormatIndex;
    m_bSetStartPoint = bSetStartPoint;
    m_bSetEndPoint = bSetEndPoint;
    UpdateFormatEnable();
    ApplyMask();
    UpdateStartEnable();
    UpdateEndEnable();
    // The saved texts must come after ApplyMask, which would overwrite them with the initial texts
    // of the mask.
    m_editStart.SetText(strStartText);
    m_editEnd.SetText(strEndText);
    NotifyChanged();
}

// ---- Helpers ----

void CReferencePageModel::ReadControls() {
    if (!IsInRange(m_nReferenceChoice, 3)) {
        m_nReferenceChoice = -1;
    }
    if (!IsInRange(m_nFormatIndex, FORMAT_ITEM_COUNT)) {
        m_nFormatIndex = -1;
    }
    m_bSetStartPoint = m_bSetStartPoint ? 1 : 0;
    m_bSetEndPoint = m_bSetEndPoint ? 1 : 0;
}

void CReferencePageModel::ShowMessage(const std::string& strText,
                                      const std::string& strCaption) const {
    ShowMessageBox(strText, strCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE, m_pMessageOwner);
}

// The focus goes out two ways, to the caller's variable and to the listener, and either may be
// absent.
void CReferencePageModel::RequestFocus(LimitFocus nFocus, LimitFocus* pFocus) const {
    if (pFocus) {
        *pFocus = nFocus;
    }
    if (m_pListener) {
        m_pListener->OnFocusRequested(nFocus);
    }
}

void CReferencePageModel::NotifyChanged() {
    if (m_nBatchDepth > 0) {
        m_bChangePending = true;
        return;
    }
    // Cleared before the callback, so that a batch opened by the listener during the call can set
    // its own mark without losing it.
    m_bChangePending = false;
    if (m_pListener) {
        m_pListener->OnReferencePageChanged();
    }
}
