// The dictionary's text format: what it accepts, and the error for each malformed line.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "decoder/MessageDictionary.h"

namespace {

// Parses text held in memory, so no dictionary file is needed. The name passed along is the one
// the rejecting tests expect at the start of each error message.
CMessageDictionary ParseText(const std::string& strText) {
    std::istringstream input(strText);
    return CMessageDictionary::Parse(input, "MessageDictionary.txt");
}

std::string DiagName(const CMessageDictionary& dictionary, std::uint16_t nId1, std::uint16_t nId2) {
    const std::string* pName = dictionary.FindDiagName(CMessageDictionary::DiagKey(nId1, nId2));
    return pName ? *pName : "<none>";
}

// Works as DiagName does, but the signal id is itself the key and is not put together from two
// halves.
std::string GkiName(const CMessageDictionary& dictionary, std::uint32_t nId) {
    const std::string* pName = dictionary.FindGkiName(nId);
    return pName ? *pName : "<none>";
}

// Each setting differs from its default of 8, 8 and 2, so a parser that skipped the setting lines
// would fail here. One size is decimal and the other hexadecimal: 0x10 must come out as 16.
TEST(MessageDictionaryParse, TheSampleLayout) {
    CMessageDictionary dictionary = ParseText(
        "# Sample message dictionary.\n"
        "signal-header-size 12\n"
        "frame-header-size 0x10\n"
        "packing-mode 1\n"
        "\n"
        "diag 0x0101 0x0001 L1__MEAS__SERVING_CELL_IND\n"
        "diag 0x0404 0x0002 HAL__IPC__PLP_MSG\n"
        "gki 0x00010001 RRC_CONNECTION_SETUP\n");
    EXPECT_EQ(dictionary.GetSignalHeaderSize(), 12);
    EXPECT_EQ(dictionary.GetFrameHeaderSize(), 16);
    EXPECT_EQ(dictionary.GetPackingMode(), 1);
    // Comment, blank and setting lines must not count as entries: eight lines give two diag names
    // and one gki name.
    EXPECT_EQ(dictionary.GetDiagCount(), 2u);
    EXPECT_EQ(dictionary.GetGkiCount(), 1u);
    EXPECT_EQ(DiagName(dictionary, 0x0101, 0x0001), "L1__MEAS__SERVING_CELL_IND");
    EXPECT_EQ(DiagName(dictionary, 0x0404, 0x0002), "HAL__IPC__PLP_MSG");
    EXPECT_EQ(GkiName(dictionary, 0x00010001), "RRC_CONNECTION_SETUP");
}

TEST(MessageDictionaryParse, DefaultsWithoutSettingLines) {
    CMessageDictionary dictionary = ParseText("diag 1 2 A\n");
    EXPECT_EQ(dictionary.GetSignalHeaderSize(), 8);
    EXPECT_EQ(dictionary.GetFrameHeaderSize(), 8);
    EXPECT_EQ(dictionary.GetPackingMode(), 2);
    // An empty text is a valid dictionary without entries, not an error.
    EXPECT_EQ(ParseText("").GetDiagCount(), 0u);
}

TEST(MessageDictionaryParse, LookUpsBothWays) {
    // The second line swaps the two ids of the first. The pairs give different keys, 0x02020010
    // and 0x00100202, so neither a duplicate error nor a mix-up of the names may follow.
    CMessageDictionary dictionary = ParseText(
        "diag 0x0202 0x0010 MAC__UL__BSR_REPORT\n"
        "diag 0x0010 0x0202 SWAPPED\n"
        "gki 0x00020010 NAS_ATTACH_REQUEST\n");
    std::uint32_t nKey = 0;
    // Stops the test if the name is missing, since the key compared next would then mean nothing.
    ASSERT_TRUE(dictionary.FindDiagKey("MAC__UL__BSR_REPORT", nKey));
    EXPECT_EQ(nKey, 0x02020010u);
    EXPECT_EQ(DiagName(dictionary, 0x0010, 0x0202), "SWAPPED");
    // Differs from a defined pair in the second id alone, so a lookup that ignored the low half of
    // the key would be caught.
    EXPECT_EQ(DiagName(dictionary, 0x0202, 0x0011), "<none>");
    std::uint32_t nId = 0;
    ASSERT_TRUE(dictionary.FindGkiId("NAS_ATTACH_REQUEST", nId));
    EXPECT_EQ(nId, 0x00020010u);
    // Names are exact: case matters, and the kinds do not mix.
    EXPECT_FALSE(dictionary.FindDiagKey("mac__ul__bsr_report", nKey));
    EXPECT_FALSE(dictionary.FindDiagKey("NAS_ATTACH_REQUEST", nKey));
    EXPECT_FALSE(dictionary.FindGkiId("MAC__UL__BSR_REPORT", nId));
    // This number is the key of a diag entry. Asked for as a signal id it must find nothing,
    // because the two kinds keep separate number spaces.
    EXPECT_EQ(GkiName(dictionary, 0x02020010), "<none>");
}

// One text that must give exactly one diag entry, with the ids and name expected from it. pName
// becomes part of the test's name, so it must be unique and hold just letters and digits.
struct CAccepted {
    const char* pName;
    const char* pText;
    std::uint16_t nId1;
    std::uint16_t nId2;
    const char* pDiagName;
};

// googletest finds this through the type's namespace. Without it a failure would print the
// struct's raw bytes, which are mostly pointers.
void PrintTo(const CAccepted& value, std::ostream* pOut) {
    *pOut << value.pName;
}

// Rows that pin down the reading of numbers and blanks: 010 is decimal 10, not octal 8; the CR
// before a line end is not part of the name; and # opens a comment only as the first character
// after blanks, so a.b-c/d#e stays whole.
const CAccepted kAccepted[] = {
    {"Tabs", "diag\t0x10\t\t0x20\tTABBED\n", 0x10, 0x20, "TABBED"},
    {"LeadingAndTrailingBlanks", "   diag 1 2 NAME   \t\n", 1, 2, "NAME"},
    {"UpperCaseHex", "diag 0XABCD 0xef01 HEX\n", 0xABCD, 0xEF01, "HEX"},
    {"DecimalWithLeadingZeros", "diag 010 0 DEC\n", 10, 0, "DEC"},
    {"LargestIds", "diag 65535 0xFFFF TOP\n", 0xFFFF, 0xFFFF, "TOP"},
    {"CrLfLineEnds", "# comment\r\ndiag 3 4 CRLF\r\n\r\n", 3, 4, "CRLF"},
    {"IndentedComment", "  \t# diag 9 9 NOT_THIS\ndiag 5 6 THIS\n", 5, 6, "THIS"},
    {"NoFinalLineEnd", "diag 7 8 LAST", 7, 8, "LAST"},
    {"NameWithPunctuation", "diag 1 1 a.b-c/d#e\n", 1, 1, "a.b-c/d#e"},
};

class MessageDictionaryAccepts : public testing::TestWithParam<CAccepted> {};

TEST_P(MessageDictionaryAccepts, TheLine) {
    const CAccepted& accepted = GetParam();
    CMessageDictionary dictionary = ParseText(accepted.pText);
    // A count of one also shows that nothing came from the comment lines, such as the "diag 9 9"
    // behind an indented #.
    EXPECT_EQ(dictionary.GetDiagCount(), 1u);
    EXPECT_EQ(DiagName(dictionary, accepted.nId1, accepted.nId2), accepted.pDiagName);
}

INSTANTIATE_TEST_SUITE_P(Lines, MessageDictionaryAccepts, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<CAccepted>& testInfo) {
                             // Names each test after its row instead of its index, so inserting a
                             // row does not rename the tests after it.
                             return std::string(testInfo.param.pName);
                         });

// The edges of the accepted ranges. 4294967294 is 0xFFFFFFFE, so decimal ids need the full
// unsigned 32 bits too. The table of rejected lines goes on one step above, for example with 65536
// for a header size.
TEST(MessageDictionaryParse, TheLargestSignalIdAndZeroSizes) {
    CMessageDictionary dictionary = ParseText(
        "gki 0xFFFFFFFF LAST\ngki 4294967294 BEFORE_LAST\nsignal-header-size 0\n"
        "frame-header-size 65535\npacking-mode 0\n");
    EXPECT_EQ(GkiName(dictionary, 0xFFFFFFFF), "LAST");
    EXPECT_EQ(GkiName(dictionary, 0xFFFFFFFE), "BEFORE_LAST");
    EXPECT_EQ(dictionary.GetSignalHeaderSize(), 0);
    EXPECT_EQ(dictionary.GetFrameHeaderSize(), 65535);
    EXPECT_EQ(dictionary.GetPackingMode(), 0);
}

// One text that must be refused. nLine counts from 1 and includes blank and comment lines; pReason
// need only be a part of the message, so some rows give just its telling words.
struct CRejected {
    const char* pName;
    const char* pText;
    int nLine;
    const char* pReason;
};

void PrintTo(const CRejected& value, std::ostream* pOut) {
    *pOut << value.pName;
}

// Several rows fix which error wins. "diag 0x0101 NAME" lacks a field before NAME is judged as a
// number, and 0x1000000000g is not a number although it overflows before its bad digit. Duplicates
// are found by value, so 1 2 and 0x1 0x2 clash, and a name may be used once across both kinds.
const CRejected kRejected[] = {
    {"UnknownKeyword", "diag 1 2 A\ndsp 1 2 B\n", 2, "unknown keyword \"dsp\""},
    {"KeywordInCapitals", "DIAG 1 2 A\n", 1, "unknown keyword \"DIAG\""},
    {"TrailingComment", "diag 1 2 A # the first\n", 1, "extra field \"#\""},
    {"DiagWithoutName", "diag 1 2\n", 1, "missing field: expected \"diag ID1 ID2 NAME\""},
    {"DiagWithOneId", "diag 0x0101 NAME\n", 1, "missing field"},
    {"DiagWithExtraField", "diag 1 2 A B\n", 1,
     "extra field \"B\": expected \"diag ID1 ID2 NAME\""},
    {"GkiWithoutName", "gki 0x10\n", 1, "missing field: expected \"gki ID NAME\""},
    {"GkiWithTwoIds", "gki 1 2 NAME\n", 1, "extra field \"NAME\""},
    {"SettingWithoutValue", "packing-mode\n", 1, "missing field: expected \"packing-mode N\""},
    {"SettingWithTwoValues", "frame-header-size 8 8\n", 1, "extra field \"8\""},
    {"FirstIdAbove16Bits", "diag 0x10000 1 A\n", 1,
     "the first diagnostic id \"0x10000\" is out of range (0 to 0xFFFF)"},
    {"SecondIdAbove16Bits", "diag 1 65536 A\n", 1, "the second diagnostic id \"65536\" is out"},
    {"SignalIdAbove32Bits", "gki 0x100000000 A\n", 1,
     "the signal id \"0x100000000\" is out of range (0 to 0xFFFFFFFF)"},
    {"HugeDecimal", "gki 99999999999999999999999 A\n", 1, "is out of range"},
    {"NegativeId", "diag -1 2 A\n", 1, "\"-1\" is not a number"},
    {"PlusSign", "gki +5 A\n", 1, "\"+5\" is not a number"},
    {"BareHexPrefix", "gki 0x A\n", 1, "\"0x\" is not a number"},
    {"HexDigitsWithoutPrefix", "diag 1F 2 A\n", 1, "\"1F\" is not a number"},
    {"TrailingGarbage", "diag 12z 2 A\n", 1, "\"12z\" is not a number"},
    {"OverflowThenGarbage", "gki 0x1000000000g A\n", 1, "is not a number"},
    {"NegativeHeaderSize", "signal-header-size -8\n", 1, "\"-8\" is not a number"},
    {"HeaderSizeTooLarge", "signal-header-size 65536\n", 1,
     "the value \"65536\" is out of range (0 to 65535)"},
    {"PackingModeTooLarge", "packing-mode 256\n", 1, "out of range (0 to 255)"},
    {"SameDiagIdsTwice", "diag 1 2 A\n\ndiag 0x1 0x2 B\n", 3,
     "second definition of the diagnostic ids 0x0001 0x0002 (first defined on line 1)"},
    {"SameSignalIdTwice", "gki 0x10 A\ngki 16 B\n", 2,
     "second definition of the signal id 0x00000010 (first defined on line 1)"},
    {"SameDiagNameTwice", "diag 1 2 FOO\ndiag 1 3 FOO\n", 2,
     "second definition of the name FOO (first defined on line 1)"},
    {"SameGkiNameTwice", "gki 1 FOO\ngki 2 FOO\n", 2, "second definition of the name FOO"},
    {"DiagNameReusedForGki", "diag 1 2 FOO\ngki 2 FOO\n", 2, "second definition of the name FOO"},
    {"SettingTwice", "packing-mode 2\nsignal-header-size 8\npacking-mode 1\n", 3,
     "second definition of packing-mode (first defined on line 1)"},
    {"LineCountIncludesCommentsAndBlanks", "# a\n\n   \n# b\ndiag 1 2 A\nbogus\n", 6,
     "unknown keyword \"bogus\""},
    {"CrLfLineCount", "diag 1 2 A\r\n\r\ndiag 1 2 B\r\n", 3, "second definition"},
};

class MessageDictionaryRejects : public testing::TestWithParam<CRejected> {};

TEST_P(MessageDictionaryRejects, NamingTheFileAndTheLine) {
    const CRejected& rejected = GetParam();
    try {
        // The result is dropped because the call has to throw. An exception of another type passes
        // the handler below and googletest reports it as a failure.
        ParseText(rejected.pText);
        FAIL() << "accepted";
    } catch (const CDictionaryError& error) {
        std::string strWhat = error.what();
        std::string strPrefix = "MessageDictionary.txt:" + std::to_string(rejected.nLine) + ": ";
        EXPECT_EQ(strWhat.rfind(strPrefix, 0), 0u) << strWhat;
        EXPECT_NE(strWhat.find(rejected.pReason), std::string::npos) << strWhat;
        // The place of the error must also be available from the exception itself, without taking
        // the message apart.
        EXPECT_EQ(error.GetFile(), "MessageDictionary.txt");
        EXPECT_EQ(error.GetLine(), rejected.nLine);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, MessageDictionaryRejects, testing::ValuesIn(kRejected),
                         [](const testing::TestParamInfo<CRejected>& testInfo) {
                             return std::string(testInfo.param.pName);
                         });

}  // namespace
