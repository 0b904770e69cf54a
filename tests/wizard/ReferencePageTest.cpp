// The reference and limits page model: the reference names, the masks each reference gives
// the limit fields, the page's state changes, and every check with its message and focus.
#include <gtest/gtest.h>

#include "tests/support/RecordingMessageBox.h"
#include "wizard/model/ReferencePageModel.h"

namespace {

const char* const kConvertData = "Convert Data";
const char* const kDefaultCaption = "";

// Sets the page up as a user would: the reference (and format) clicked, then each limit
// turned on and typed.
struct CLimitEntry {
    // 0 is the message index, 1 the UE time stamp and 2 the SFN; the tables below use these
    // numbers directly.
    std::int32_t nChoice;
    // 0 slow, 1 fast, 2 Marroq, 3 ticks. It changes the name for choice 1 alone, so other rows
    // mostly leave it 0.
    std::int32_t nFormat;
    const char* pszStart;  // null: the start limit stays off
    const char* pszEnd;    // null: the end limit stays off
};

// The order matters. A click on the reference turns both limits off and a format change replaces
// the typed text, so the limits have to come last. OnInitDialog at the start lets one page be used
// for several entries in turn.
void Enter(CReferencePageModel& page, const CLimitEntry& entry) {
    page.OnInitDialog();
    page.OnReferenceClicked(entry.nChoice);
    page.OnFormatChanged(entry.nFormat);
    if (entry.pszStart) {
        page.OnStartPointClicked(true);
        page.SetStartText(entry.pszStart);
    }
    if (entry.pszEnd) {
        page.OnEndPointClicked(true);
        page.SetEndText(entry.pszEnd);
    }
}

// Keeps the focus requests in the order they came and counts refreshes separately, so a test can
// see that a request was made and that none was made twice.
class CFocusListener : public IReferencePageListener {
  public:
    void OnReferencePageChanged() override { ++m_nChanges; }
    void OnFocusRequested(LimitFocus nFocus) override { m_focus.push_back(nFocus); }
    int m_nChanges = 0;
    std::vector<LimitFocus> m_focus;
};

}  // namespace

// A format outside 0 to 3 leaves the name at "UE Time Stamp " with its trailing blank, and a
// choice outside 0 to 2 has an empty name. For the message index and the SFN the format is
// ignored.
TEST(ReferenceNames, FollowTheChoiceAndTheFormatItem) {
    struct {
        std::int32_t nChoice;
        std::int32_t nFormat;
        const char* pszName;
    } cases[] = {
        {0, 0, "Message Index"},
        {0, 3, "Message Index"},
        {1, 0, "UE Time Stamp (Slow)"},
        {1, 1, "UE Time Stamp (Fast)"},
        {1, 2, "UE Time Stamp (Marroq)"},
        {1, 3, "UE Time Stamp (Ticks)"},
        {1, -1, "UE Time Stamp "},
        {1, 4, "UE Time Stamp "},
        {2, 1, "SFN (Diag Counter)"},
        {-1, 0, ""},
        {3, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CReferencePageModel::GetReferenceName(c.nChoice, c.nFormat), c.pszName)
            << c.nChoice << "/" << c.nFormat;
    }
    // Start values that no valid name gives, so the checks below prove that both outputs were
    // written.
    std::int32_t nChoice = -1;
    std::int32_t nFormat = -1;
    EXPECT_TRUE(CReferencePageModel::FindReferenceName("UE Time Stamp (Marroq)", nChoice, nFormat));
    EXPECT_EQ(nChoice, 1);
    EXPECT_EQ(nFormat, 2);
    EXPECT_TRUE(CReferencePageModel::FindReferenceName("SFN (Diag Counter)", nChoice, nFormat));
    EXPECT_EQ(nChoice, 2);
    // GetReferenceName can produce this text, but it names no format, so the search for a name
    // refuses it. The search also takes case into account.
    EXPECT_FALSE(CReferencePageModel::FindReferenceName("UE Time Stamp ", nChoice, nFormat));
    EXPECT_FALSE(CReferencePageModel::FindReferenceName("message index", nChoice, nFormat));
}

// The mask and the template match position by position. "DD DD DDD DDD" has a letter where
// "__:__.___.___" has a blank to fill, and a space where the template has a fixed ':' or '.'. The
// initial text is the template with '0' in each blank. Ticks and the message index are plain
// numbers and have no mask.
TEST(ReferenceMasks, EachReferenceAndFormatGivesBothFieldsItsMaskAndInitialText) {
    struct {
        std::int32_t nChoice;
        std::int32_t nFormat;
        const char* pszMask;
        const char* pszTemplate;
        const char* pszText;
        // The same mask in the notation of the line edit, with the fixed characters written into
        // it and "0" after the semicolon as the fill.
        const char* pszLineEditMask;
    } cases[] = {
        {0, 0, "", "", "", ""},
        {1, 0, "DD DD DDD DDD", "__:__.___.___", "00:00.000.000", "99:99.999.999;0"},
        {1, 1, "DD DD DDD DDD D", "__:__.___.___._", "00:00.000.000.0", "99:99.999.999.9;0"},
        {1, 2, "DD DD DDD DDD D", "__:__.___.___._", "00:00.000.000.0", "99:99.999.999.9;0"},
        {1, 3, "", "", "", ""},
        {2, 0, "  AAAA", "0x____", "0x0000", "\\0\\xNNNN;0"},
    };
    for (const auto& c : cases) {
        CReferencePageModel page;
        page.OnInitDialog();
        page.OnReferenceClicked(c.nChoice);
        page.OnFormatChanged(c.nFormat);
        // Both fields are checked, because a reference change has to give the start and the end
        // field the same mask.
        for (const CLimitField* pField : {&page.GetStartField(), &page.GetEndField()}) {
            EXPECT_EQ(pField->GetMask(), c.pszMask) << c.nChoice << "/" << c.nFormat;
            EXPECT_EQ(pField->GetInputTemplate(), c.pszTemplate);
            EXPECT_EQ(pField->GetText(), c.pszText);
            EXPECT_EQ(pField->GetLineEditInputMask(), c.pszLineEditMask);
            // Without a mask there is nothing to fill, so the fill character is not looked at.
            if (pField->HasMask()) {
                EXPECT_EQ(pField->GetFillChar(), '0');
            }
        }
    }
}

// A text fits when it has the mask's full length, the right class of character at each open
// position and the exact fixed characters between them. "0X00ff" fails on the capital X and
// "00:01.25" on its length. Fitting does not mean valid: "0x00G1" fits and is refused later by the
// hexadecimal check.
TEST(ReferenceMasks, AFieldTakesOnlyTextsItsMaskCanShow) {
    CLimitField field;
    // A field without a mask takes any text.
    EXPECT_TRUE(field.FitsMask("anything at all"));
    field.SetMask(g_sfnMask);
    EXPECT_TRUE(field.FitsMask("0x00fF"));
    EXPECT_TRUE(field.FitsMask("0x00G1"));  // 'A' positions take letters
    EXPECT_FALSE(field.FitsMask("ff"));
    EXPECT_FALSE(field.FitsMask("0X00ff"));
    EXPECT_FALSE(field.FitsMask("0x00f-"));
    field.SetMask(g_fourFieldTimeMask);
    EXPECT_TRUE(field.FitsMask("99:99.999.999"));
    EXPECT_FALSE(field.FitsMask("00:01.25"));
    EXPECT_FALSE(field.FitsMask("00:01.2a0.000"));
    EXPECT_FALSE(field.FitsMask("00-01.250.000"));
}

// The field's text and the page's limit text are different things: the field is empty, while
// GetStartText gives "None" for a limit that is off.
TEST(ReferencePageState, ANewPageShowsMessageIndexWithoutLimits) {
    CReferencePageModel page;
    page.OnInitDialog();
    EXPECT_EQ(page.GetReferenceChoice(), 0);
    EXPECT_EQ(page.GetFormatIndex(), 0);
    EXPECT_FALSE(page.IsFormatEnabled());
    EXPECT_FALSE(page.IsStartLimitSet());
    EXPECT_FALSE(page.IsEndLimitSet());
    EXPECT_FALSE(page.GetStartField().IsEnabled());
    EXPECT_FALSE(page.GetStartField().HasMask());
    EXPECT_EQ(page.GetStartField().GetText(), "");
    EXPECT_EQ(page.GetStartText(), "None");
    EXPECT_EQ(page.GetEndText(), "None");
}

TEST(ReferencePageState, ChangingTheReferenceTurnsBothLimitsOffAndResetsTheFields) {
    CReferencePageModel page;
    Enter(page, {1, 0, "00:01.000.000", "00:02.000.000"});
    EXPECT_TRUE(page.IsFormatEnabled());
    EXPECT_TRUE(page.GetStartField().IsEnabled());
    // The test goes to another reference and back, so the fields have the slow mask again at the
    // end. Any typed text that had survived would show up in the checks below.
    page.OnReferenceClicked(0);
    EXPECT_FALSE(page.IsFormatEnabled());
    page.OnReferenceClicked(1);

    EXPECT_FALSE(page.IsStartLimitSet());
    EXPECT_FALSE(page.IsEndLimitSet());
    EXPECT_FALSE(page.GetStartField().IsEnabled());
    EXPECT_FALSE(page.GetEndField().IsEnabled());
    EXPECT_EQ(page.GetStartField().GetText(), "00:00.000.000");
    EXPECT_EQ(page.GetEndField().GetText(), "00:00.000.000");
}

// Unlike a change of reference, a change of format leaves the limits on. The typed text is lost
// because it is written for the old mask: it becomes the new mask's initial text, or empty for
// ticks, which have no mask.
TEST(ReferencePageState, ChangingTheFormatKeepsTheChecksAndLosesTheTypedLimits) {
    CReferencePageModel page;
    Enter(page, {1, 0, "00:01.000.000", nullptr});
    page.OnFormatChanged(1);
    EXPECT_TRUE(page.IsStartLimitSet());
    EXPECT_EQ(page.GetStartText(), "00:00.000.000.0");
    page.OnFormatChanged(3);
    EXPECT_TRUE(page.IsStartLimitSet());
    EXPECT_FALSE(page.GetStartField().HasMask());
    EXPECT_EQ(page.GetStartText(), "");
    EXPECT_EQ(page.GetReferenceName(), "UE Time Stamp (Ticks)");
}

// Turning a limit off disables the field but does not clear it. Code that needs the limit has to
// ask GetStartText, which gives "None", and not the field, which still holds "0x00ff".
TEST(ReferencePageState, ADisabledFieldKeepsItsTextAndAnOffLimitReadsNone) {
    CReferencePageModel page;
    Enter(page, {2, 0, "0x00ff", nullptr});
    page.OnStartPointClicked(false);
    EXPECT_FALSE(page.GetStartField().IsEnabled());
    EXPECT_EQ(page.GetStartField().GetText(), "0x00ff");
    EXPECT_EQ(page.GetStartText(), "None");
}

// Starts from a page where the reference, the format, both limits and both texts all differ from
// their defaults, so a member that is not reset would be noticed.
TEST(ReferencePageState, ResetToDefaultsRestoresTheInitialState) {
    CReferencePageModel page;
    Enter(page, {1, 2, "00:01.000.000.0", "00:02.000.000.0"});
    page.ResetToDefaults();
    EXPECT_EQ(page.GetReferenceChoice(), 0);
    EXPECT_EQ(page.GetFormatIndex(), 0);
    EXPECT_FALSE(page.IsFormatEnabled());
    EXPECT_FALSE(page.IsStartLimitSet());
    EXPECT_FALSE(page.IsEndLimitSet());
    EXPECT_FALSE(page.GetEndField().HasMask());
    EXPECT_FALSE(page.GetEndField().IsEnabled());
    EXPECT_EQ(page.GetEndField().GetText(), "");
}

TEST(ReferencePageState, EachUserActionReachesTheViewAsOneRefresh) {
    CReferencePageModel page;
    CFocusListener listener;
    page.SetListener(&listener);
    page.OnReferenceClicked(1);
    // One click changes the reference, the format's state, both limits and both fields, yet the
    // view is told once, after a complete change.
    EXPECT_EQ(listener.m_nChanges, 1);
    page.SetStartText("00:00.000.001");  // the view already shows what the user typed
    EXPECT_EQ(listener.m_nChanges, 1);
}

// Both checks look at characters and not at values. Twenty nines do not fit in 64 bits and still
// pass as decimal, since the range has a check of its own. An empty text passes too, because empty
// fields are reported separately with another message.
TEST(ReferenceTexts, DecimalAndHexadecimalTexts) {
    for (const char* pszText : {"", "0", "0123456789", "99999999999999999999"}) {
        EXPECT_TRUE(CReferencePageModel::IsDecimalText(pszText)) << pszText;
    }
    // Signs, blanks, points and exponents are refused even where a number parser would accept
    // them.
    for (const char* pszText : {"-1", "+5", "1.0", " 1", "1 ", "1e3", "0x1"}) {
        EXPECT_FALSE(CReferencePageModel::IsDecimalText(pszText)) << pszText;
    }
    // The prefix may be missing, in either case, or stand alone. It is taken off once.
    for (const char* pszText : {"", "0x", "0X", "0x00ff", "0XABCDEF", "beef", "0x0x"}) {
        // "0x0x": after the prefix, "0x" holds an 'x', which is no hexadecimal digit.
        EXPECT_EQ(CReferencePageModel::IsHexText(pszText), std::string(pszText) != "0x0x")
            << pszText;
    }
    for (const char* pszText : {"0x00G1", " 0x1", "0x-1", "x1"}) {
        EXPECT_FALSE(CReferencePageModel::IsHexText(pszText)) << pszText;
    }
}

// One entry on the page and all that its validation must show: the message, its caption and where
// the focus goes.
struct CValidateCase {
    const char* pszName;
    CLimitEntry entry;
    const char* pszMessage;  // null: the check passes
    // Not compared when the check passes, because no message is shown then.
    const char* pszCaption;
    // Expected twice, from the pointer given to Validate and from the listener.
    LimitFocus nFocus;
};

class ReferenceValidate : public ::testing::TestWithParam<CValidateCase> {};

// The checks run in a fixed order: the start limit for empty, format and range, then the end limit
// for the same, then the order of the two. The first failure ends it, so one message at most is
// shown.
TEST_P(ReferenceValidate, ShowsTheFirstFailingChecksMessageAndMovesTheFocus) {
    const CValidateCase& c = GetParam();
    CReferencePageModel page;
    CFocusListener listener;
    page.SetListener(&listener);
    Enter(page, c.entry);
    // Has to be in place before Validate runs, since it collects the messages that Validate shows.
    CRecordingMessageBox messages;

    // Preset to the value that means no move, so cases that leave the focus alone hold whether or
    // not Validate writes to it.
    LimitFocus nFocus = LIMIT_FOCUS_UNCHANGED;
    const bool bPassed = page.Validate(&nFocus);

    EXPECT_EQ(bPassed, c.pszMessage == nullptr);
    std::vector<CMessageBoxRequest> shown = messages.Shown();
    if (c.pszMessage) {
        // An assertion, because the next lines read shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].m_strText, c.pszMessage);
        EXPECT_EQ(shown[0].m_strCaption, c.pszCaption);
        EXPECT_EQ(shown[0].m_nButtons, MSGBOX_BUTTONS_OK);
        EXPECT_EQ(shown[0].m_nIcon, MSGBOX_ICON_NONE);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(nFocus, c.nFocus);
    // When the focus does not move the listener must not be called at all; a request carrying
    // LIMIT_FOCUS_UNCHANGED would fail here.
    EXPECT_EQ(listener.m_focus, c.nFocus == LIMIT_FOCUS_UNCHANGED
                                    ? std::vector<LimitFocus>{}
                                    : std::vector<LimitFocus>{c.nFocus});
}

const char* const kStartEmpty =
    "Please enter a start point value, or uncheck the 'Set Start Point' checkbox.";
const char* const kEndEmpty =
    "Please enter an end point value, or uncheck the 'Set End Point' checkbox.";
// Concerns both fields together, so the cases that expect it leave the focus where it is.
const char* const kOrder = "End point value must be greater or equal to start point value.";
const char* const kMiStartDecimal = "Message Index start value must be a positive integer.";

// The order is decided by value and not by text: "0010" is above "9", and "0x00ff" equals
// "0x00FF". "BeyondSigned32" needs unsigned values, as a conversion that stops at 2147483647 would
// find both limits equal and pass. Times are decided by the first field that differs, so 1 s with
// 5 tenths comes before 2 s with 3 tenths, and the tenths count when all else is equal. A limit
// that is off is neither checked nor compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceValidate,
    ::testing::Values(
        CValidateCase{"NoLimits", {0, 0, nullptr, nullptr}, nullptr, "", LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"IndexZero", {0, 0, "0", nullptr}, nullptr, "", LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"IndexNegative",
                      {0, 0, "-1", nullptr},
                      kMiStartDecimal,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"IndexPlus",
                      {0, 0, "+5", nullptr},
                      kMiStartDecimal,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"IndexPoint",
                      {0, 0, "1.0", nullptr},
                      kMiStartDecimal,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"IndexLeadingBlank",
                      {0, 0, " 1", nullptr},
                      kMiStartDecimal,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"TicksStartDecimal",
                      {1, 3, "12a", nullptr},
                      "UE Time Stamp (Ticks) start value must be a positive integer.",
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"IndexStartEmpty",
                      {0, 0, "", nullptr},
                      kStartEmpty,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{
            "TicksEndEmpty", {1, 3, nullptr, ""}, kEndEmpty, kConvertData, LIMIT_FOCUS_END_FIELD},
        // The end-decimal message alone has the default caption and leaves the focus.
        CValidateCase{"IndexEndDecimal",
                      {0, 0, "1", "x"},
                      "Message Index end value must be a positive integer.",
                      kDefaultCaption,
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{
            "SfnEqualLimits", {2, 0, "0x00ff", "0x00FF"}, nullptr, "", LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"SfnStartHex",
                      {2, 0, "0x00G1", "0x00ff"},
                      "SFN (Diag Counter) start value must be a hexadecimal number",
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"SfnEndHex",
                      {2, 0, "0x0001", "0xZZ00"},
                      "SFN (Diag Counter) end value must be a hexadecimal number",
                      kConvertData,
                      LIMIT_FOCUS_END_FIELD},
        CValidateCase{
            "SfnOrder", {2, 0, "0x0100", "0x00ff"}, kOrder, kConvertData, LIMIT_FOCUS_UNCHANGED},
        // The end field is not looked at when the start check fails.
        CValidateCase{"StartFailsFirst",
                      {0, 0, "-1", ""},
                      kMiStartDecimal,
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{
            "IndexOrder", {0, 0, "20", "10"}, kOrder, kConvertData, LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"IndexEqual", {0, 0, "10", "10"}, nullptr, "", LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"OneLimitAnyValue", {0, 0, nullptr, "0"}, nullptr, "", LIMIT_FOCUS_UNCHANGED},
        // A decimal text beyond 32 bits is out of range, checked right after its format,
        // so a start beyond them is reported before anything about the end.
        CValidateCase{"LongDecimalsInOrder",
                      {0, 0, "99999999999", "100000000000"},
                      "Message Index start value is out of range.",
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"LongDecimalsReversed",
                      {1, 3, "100000000000", "99999999999"},
                      "UE Time Stamp (Ticks) start value is out of range.",
                      kConvertData,
                      LIMIT_FOCUS_START_FIELD},
        CValidateCase{"EndFormatBeforeItsRange",
                      {0, 0, "1", "4294967296x"},
                      "Message Index end value must be a positive integer.",
                      "",
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"BeyondSigned32",
                      {0, 0, "3000000000", "2500000000"},
                      kOrder,
                      kConvertData,
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{
            "LeadingZeros", {0, 0, "0010", "9"}, kOrder, kConvertData, LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"SlowOrder",
                      {1, 0, "00:01.000.000", "00:00.999.999"},
                      kOrder,
                      kConvertData,
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"SlowEqual",
                      {1, 0, "00:01.000.000", "00:01.000.000"},
                      nullptr,
                      "",
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"FastFirstFieldDecides",
                      {1, 1, "00:01.000.000.5", "00:02.000.000.3"},
                      nullptr,
                      "",
                      LIMIT_FOCUS_UNCHANGED},
        CValidateCase{"MarroqTenthsDecide",
                      {1, 2, "00:01.000.000.5", "00:01.000.000.3"},
                      kOrder,
                      kConvertData,
                      LIMIT_FOCUS_UNCHANGED}),
    [](const ::testing::TestParamInfo<CValidateCase>& caseInfo) { return caseInfo.param.pszName; });

// Every reference at the last raw value that 32 bits hold and at the first beyond them,
// as the start and as the end limit (the texts are those whose clock count is that value).
struct CRangeCase {
    std::int32_t nChoice;
    std::int32_t nFormat;
    // The name that opens the expected message, and the label of the row in a failure.
    const char* pszName;
    const char* pszLast;    // raw value 4294967295 (or the largest the texts can reach)
    const char* pszBeyond;  // raw value 4294967296 (null: no text of the field gets there)
};

const CRangeCase kRangeCases[] = {
    {0, 0, "Message Index", "4294967295", "4294967296"},
    {1, 3, "UE Time Stamp (Ticks)", "4294967295", "4294967296"},
    {1, 1, "UE Time Stamp (Fast)", "22:01.528.398.5", "22:01.528.398.8"},
    {1, 2, "UE Time Stamp (Marroq)", "19:25.210.877.7", "19:25.210.878.0"},
    // The slow clock's count of the largest time the field shows is 197918719.
    {1, 0, "UE Time Stamp (Slow)", "99:99.999.999", nullptr},
    // A settings file can hold any text; the field shows four digits.
    {2, 0, "SFN (Diag Counter)", "0xFFFFFFFF", "0x100000000"},
};

TEST(ReferenceValidateRange, LimitsBeyond32BitsAreRefusedWithTheirFieldsMessageAndFocus) {
    for (const CRangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strName = c.pszName;
        CReferencePageModel page;
        CFocusListener listener;
        page.SetListener(&listener);
        CRecordingMessageBox messages;

        // The same text serves as start and end, which also passes the order check, so the range
        // alone decides the result.
        Enter(page, {c.nChoice, c.nFormat, c.pszLast, c.pszLast});
        EXPECT_TRUE(page.Validate());
        EXPECT_TRUE(page.CheckLimitRanges());
        // No text of the slow format gets beyond 32 bits, so there is nothing to refuse.
        if (!c.pszBeyond) {
            EXPECT_TRUE(messages.Shown().empty());
            continue;
        }
        // Both limits are beyond, but the start is checked first and is the one reported.
        Enter(page, {c.nChoice, c.nFormat, c.pszBeyond, c.pszBeyond});
        LimitFocus nFocus = LIMIT_FOCUS_UNCHANGED;
        EXPECT_FALSE(page.Validate(&nFocus));
        EXPECT_EQ(nFocus, LIMIT_FOCUS_START_FIELD);
        // A start that fits lets the check go on to the end. nFocus still holds the start field
        // from the call before, so the next check proves that it is written again.
        Enter(page, {c.nChoice, c.nFormat, c.pszLast, c.pszBeyond});
        EXPECT_FALSE(page.Validate(&nFocus));
        EXPECT_EQ(nFocus, LIMIT_FOCUS_END_FIELD);
        // Only an end limit, beyond: the check of a settings file that was read.
        Enter(page, {c.nChoice, c.nFormat, nullptr, c.pszBeyond});
        // CheckLimitRanges can be called without Validate, and shows the same message and asks for
        // the same focus.
        EXPECT_FALSE(page.CheckLimitRanges(&nFocus));
        EXPECT_EQ(nFocus, LIMIT_FOCUS_END_FIELD);

        std::vector<CMessageBoxRequest> shown = messages.Shown();
        // One message for each of the three refusals above. The recorder is not cleared between
        // them, so a message from the passing calls at the start would make it four.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].m_strText, strName + " start value is out of range.");
        EXPECT_EQ(shown[1].m_strText, strName + " end value is out of range.");
        EXPECT_EQ(shown[2].m_strText, strName + " end value is out of range.");
        for (const CMessageBoxRequest& request : shown) {
            EXPECT_EQ(request.m_strCaption, "Convert Data");
            EXPECT_EQ(request.m_nIcon, MSGBOX_ICON_NONE);
        }
        EXPECT_EQ(listener.m_focus,
                  (std::vector<LimitFocus>{LIMIT_FOCUS_START_FIELD, LIMIT_FOCUS_END_FIELD,
                                           LIMIT_FOCUS_END_FIELD}));
    }
}

// A format change leaves both limits on and ticks have no initial text, so the user who switches
// has to type the limits again or turn them off.
TEST(ReferenceValidateTicks, SwitchingToTicksLeavesEmptyFieldsThatFailTheEmptyCheck) {
    CReferencePageModel page;
    Enter(page, {1, 0, "00:01.000.000", "00:02.000.000"});
    page.OnFormatChanged(3);
    CRecordingMessageBox messages;
    EXPECT_FALSE(page.Validate());
    // Both fields are empty, but the start is reported alone because validation stops there.
    EXPECT_EQ(messages.ShownTexts(), std::vector<std::string>{kStartEmpty});

    // With the start limit off its empty field no longer counts, and the end field is reached.
    page.OnStartPointClicked(false);
    messages.Clear();
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(messages.ShownTexts(), std::vector<std::string>{kEndEmpty});
}

// Settings can hold a number that no button has: 7 becomes -1, no choice. The limits 5 and 6 are
// in order, but without a reference no comparison applies, and the page refuses them with the
// order message instead of letting them pass.
TEST(ReferenceValidateRestored, AChoiceOutsideTheGroupHasNoNameAndFailsTheOrderCheck) {
    CReferencePageModel page;
    page.OnInitDialog();
    page.RestoreFromSettings(7, 0, 1, "5", 1, "6");
    EXPECT_EQ(page.GetReferenceChoice(), -1);
    EXPECT_EQ(page.GetReferenceName(), "");
    EXPECT_FALSE(page.IsFormatEnabled());
    CRecordingMessageBox messages;
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(messages.ShownTexts(), std::vector<std::string>{kOrder});
}

// The comparisons return true when the end is not below the start, so equal limits pass. The last
// argument of CompareTimeLimits is the number of fields to compare.
TEST(ReferenceLimitOrder, ComparisonsOnTheirOwn) {
    EXPECT_TRUE(CReferencePageModel::CompareHexLimits("0x00ff", "0x0100"));
    // 255 against 15: the digits are compared as numbers, with no need for four of them.
    EXPECT_FALSE(CReferencePageModel::CompareHexLimits("0xff", "0x0f"));
    EXPECT_TRUE(CReferencePageModel::CompareDecimalLimits("7", "7"));
    EXPECT_FALSE(CReferencePageModel::CompareDecimalLimits("8", "7"));
    // Five fields: the tenths decide; four fields: they are not read.
    EXPECT_FALSE(CReferencePageModel::CompareTimeLimits("00:00.000.000.9", "00:00.000.000.1", 5));
    EXPECT_TRUE(CReferencePageModel::CompareTimeLimits("00:00.000.000.9", "00:00.000.000.1", 4));
    // Seconds above 59 count as they stand.
    EXPECT_TRUE(CReferencePageModel::CompareTimeLimits("00:59.000.000", "00:99.000.000", 4));
    // The fields are compared from the left and not added up to seconds. Minute 1 is above minute
    // 0, so the start counts as later, although 60 seconds are fewer than 99.
    EXPECT_FALSE(CReferencePageModel::CompareTimeLimits("01:00.000.000", "00:99.000.000", 4));
}
