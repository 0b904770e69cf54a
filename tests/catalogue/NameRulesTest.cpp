// The rules every accepted catalogue row satisfies: trimming, message kinds, message names
// and hexadecimal ids.
#include <gtest/gtest.h>

#include "catalogue/ParamCatalog.h"

namespace {

// Checks the static text rules of CParamCatalog against tables of inputs and expected answers.
// Each struct holds one case, its PrintTo makes the case readable in a failure, and a TEST_P body
// passes it to one method. The cases share no state and can run in any order. IsSingleToken
// changes the string it is given, while ParseMessageKind must not, so the tests check the argument
// after the call as well as the result.
struct CTokenCase {
    std::string m_strInput;
    std::string m_strTrimmed;
    bool m_bSingle;
};

// PrintToString quotes and escapes the text, so tabs, line breaks and outer blanks can be seen in
// the output.
void PrintTo(const CTokenCase& tokenCase, std::ostream* pOut) {
    *pOut << testing::PrintToString(tokenCase.m_strInput);
}

class IsSingleTokenTest : public testing::TestWithParam<CTokenCase> {};

TEST_P(IsSingleTokenTest, TrimsInPlaceAndRejectsInnerWhiteSpace) {
    // Works on a copy because the method trims its argument in place and the test parameter is
    // const. The result must be checked first, as that call does the trimming the next line looks
    // at.
    std::string strText = GetParam().m_strInput;
    EXPECT_EQ(CParamCatalog::IsSingleToken(strText), GetParam().m_bSingle);
    EXPECT_EQ(strText, GetParam().m_strTrimmed);
}

// Empty and all-blank texts count as single tokens, so a caller that needs a value must test for
// emptiness itself. Trimming happens even when the answer is false: " RRC CONNECTION " loses its
// outer blanks and keeps the inner one. The last case gives the length 3 because a string built
// from the bare literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsSingleTokenTest,
    testing::Values(CTokenCase{"", "", true}, CTokenCase{"   ", "", true},
                    CTokenCase{"ABC", "ABC", true},
                    CTokenCase{"  L1__MEAS__SERVING_CELL_IND  ", "L1__MEAS__SERVING_CELL_IND",
                               true},
                    CTokenCase{"\t\r\n\v\fX\f\v\n\r\t", "X", true},
                    CTokenCase{" RRC CONNECTION ", "RRC CONNECTION", false},
                    CTokenCase{"Fmt\tX", "Fmt\tX", false}, CTokenCase{"A\vB", "A\vB", false},
                    CTokenCase{"A\fB", "A\fB", false}, CTokenCase{"A\rB", "A\rB", false},
                    CTokenCase{"A\nB", "A\nB", false},
                    // Only the six ASCII white-space characters count.
                    CTokenCase{"\xa0X\xa0", "\xa0X\xa0", true},
                    CTokenCase{std::string("A\0B", 3), std::string("A\0B", 3), true}));

struct CKindCase {
    std::string m_strType;
    MessageKind m_nKind;
};

void PrintTo(const CKindCase& kindCase, std::ostream* pOut) {
    *pOut << testing::PrintToString(kindCase.m_strType);
}

class ParseMessageKindTest : public testing::TestWithParam<CKindCase> {};

TEST_P(ParseMessageKindTest, MatchesTrimmedWordsWithoutRegardToCase) {
    EXPECT_EQ(CParamCatalog::ParseMessageKind(GetParam().m_strType), GetParam().m_nKind);
}

// The whole trimmed word has to match: "DIA" is too short, "DIAG2" and "GKIDSP" are too long.
// Blanks are removed at the ends only, so "D I A G" stays unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMessageKindTest,
    testing::Values(CKindCase{"DIAG", MSG_KIND_DIAG}, CKindCase{"Diag", MSG_KIND_DIAG},
                    CKindCase{" Diag ", MSG_KIND_DIAG}, CKindCase{"GKI", MSG_KIND_GKI},
                    CKindCase{"gKi", MSG_KIND_GKI}, CKindCase{" dsp ", MSG_KIND_DSP},
                    CKindCase{"\tDSP\r\n", MSG_KIND_DSP}, CKindCase{"DIAG2", MSG_KIND_UNKNOWN},
                    CKindCase{"DIA", MSG_KIND_UNKNOWN}, CKindCase{"", MSG_KIND_UNKNOWN},
                    CKindCase{"D I A G", MSG_KIND_UNKNOWN}, CKindCase{"GKIDSP", MSG_KIND_UNKNOWN}));

// A const string can be passed because the method does not ask for a modifiable reference, unlike
// IsSingleToken, which trims the caller's own text.
TEST(ParseMessageKind, LeavesTheCallersTextAlone) {
    const std::string strType = " dsp ";
    EXPECT_EQ(CParamCatalog::ParseMessageKind(strType), MSG_KIND_DSP);
    EXPECT_EQ(strType, " dsp ");
}

struct CNameCase {
    std::string m_strName;
    std::int32_t m_nKind;
    bool m_bValid;
};

// Prints the kind next to the name, since the same name appears under more than one kind, as
// LAYER__UNIT__MSG does under DIAG and UNKNOWN.
void PrintTo(const CNameCase& nameCase, std::ostream* pOut) {
    *pOut << testing::PrintToString(nameCase.m_strName) << " kind " << nameCase.m_nKind;
}

class IsValidMessageNameTest : public testing::TestWithParam<CNameCase> {};

TEST_P(IsValidMessageNameTest, FollowsTheShapeOfTheKind) {
    EXPECT_EQ(CParamCatalog::IsValidMessageName(GetParam().m_strName, GetParam().m_nKind),
              GetParam().m_bValid);
}

// The GKI kind puts no demand on the name, so even an empty one or one with a blank passes here.
// The loader refuses such rows through its separate checks on Group_Name.
INSTANTIATE_TEST_SUITE_P(Gki, IsValidMessageNameTest,
                         testing::Values(CNameCase{"RRC_NO_SEPARATOR", MSG_KIND_GKI, true},
                                         CNameCase{"", MSG_KIND_GKI, true},
                                         CNameCase{"RRC CONNECTION", MSG_KIND_GKI, true}));

// The second "__" must start at least three characters after the first. In "A_____B" the first
// starts at index 1 and another at 4, so it passes; "A____B" has none from index 4 on and fails.
// Text before the first or after the second may be missing, and outer blanks are ignored.
// MSG_KIND_UNKNOWN gets the same shape rule as DIAG.
INSTANTIATE_TEST_SUITE_P(Diag, IsValidMessageNameTest,
                         testing::Values(CNameCase{"LAYER__UNIT__MSG", MSG_KIND_DIAG, true},
                                         CNameCase{"LAYER__MSG", MSG_KIND_DIAG, false},
                                         // Two separators that overlap or touch count as one.
                                         CNameCase{"A____B", MSG_KIND_DIAG, false},
                                         CNameCase{"A___B", MSG_KIND_DIAG, false},
                                         CNameCase{"A_____B", MSG_KIND_DIAG, true},
                                         CNameCase{"A__B__", MSG_KIND_DIAG, true},
                                         CNameCase{"__B__C", MSG_KIND_DIAG, true},
                                         CNameCase{"  LAYER__UNIT__MSG  ", MSG_KIND_DIAG, true},
                                         CNameCase{"", MSG_KIND_DIAG, false},
                                         CNameCase{"LAYER__UNIT__MSG", MSG_KIND_UNKNOWN, true},
                                         CNameCase{"LAYER__MSG", MSG_KIND_UNKNOWN, false}));

// Besides the two separators, a DSP name needs a hexadecimal id that runs to its end. In
// "DSP__GROUP__ID0x1A2b" the second separator starts at index 10 and the id at 14; an id at 12
// touches the separator and fails, while one at 13 passes. With "ID0XZ0x2" the lower-case prefix
// is chosen, so "0x2" is checked and the Z before it does not matter.
INSTANTIATE_TEST_SUITE_P(
    Dsp, IsValidMessageNameTest,
    testing::Values(CNameCase{"DSP__GROUP__ID0x1A2b", MSG_KIND_DSP, true},
                    // The id must not follow the second separator directly.
                    CNameCase{"DSP__GROUP__0x1A2b", MSG_KIND_DSP, false},
                    CNameCase{"DSP__GROUP__I0x1A2b", MSG_KIND_DSP, true},
                    CNameCase{"DSP__GROUP__ID0x", MSG_KIND_DSP, true},
                    CNameCase{"DSP__GROUP__ID0X1A", MSG_KIND_DSP, true},
                    CNameCase{"DSP__GROUP__ID0x12G", MSG_KIND_DSP, false},
                    CNameCase{"DSP__GROUP__ID", MSG_KIND_DSP, false},
                    CNameCase{"DSP__GROUP", MSG_KIND_DSP, false},
                    CNameCase{"DSP0x1__GROUP__ID", MSG_KIND_DSP, false},
                    // The lower-case prefix wins even when an upper-case one comes first.
                    CNameCase{"DSP__GROUP__ID0X1F0x2", MSG_KIND_DSP, true},
                    CNameCase{"DSP__GROUP__ID0X1F0xZ", MSG_KIND_DSP, false},
                    CNameCase{"DSP__GROUP__ID0XZ0x2", MSG_KIND_DSP, true},
                    CNameCase{"HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, true},
                    CNameCase{"HAL__IPC__PLP_MSG0x01A3 ", MSG_KIND_DSP, true}));

struct CHexCase {
    std::string m_strText;
    bool m_bHex;
};

// The quotes make the empty text and inner blanks visible.
void PrintTo(const CHexCase& hexCase, std::ostream* pOut) {
    *pOut << "'" << hexCase.m_strText << "'";
}

class IsHexNumberTest : public testing::TestWithParam<CHexCase> {};

TEST_P(IsHexNumberTest, NeedsThePrefixAndHexDigitsOnly) {
    EXPECT_EQ(CParamCatalog::IsHexNumber(GetParam().m_strText), GetParam().m_bHex);
}

// The prefix must stand at the very start, so "00x1" fails, and no digit has to follow it, which
// is why a DSP name ending in a bare "0x" is valid. The 22-digit case would not fit a 64-bit
// number: the rule concerns the characters, not the size of the value.
INSTANTIATE_TEST_SUITE_P(Cases, IsHexNumberTest,
                         testing::Values(CHexCase{"0x", true}, CHexCase{"0X", true},
                                         CHexCase{"0x0123456789abcdefABCDEF", true},
                                         CHexCase{"0x1A2b", true}, CHexCase{"0x12G", false},
                                         CHexCase{"0x 1", false}, CHexCase{"0xx1", false},
                                         CHexCase{"1A2b", false}, CHexCase{"x1", false},
                                         CHexCase{"0", false}, CHexCase{"", false},
                                         CHexCase{"00x1", false}, CHexCase{"0x-1", false}));

TEST(IsHexLetter, AcceptsOnlyTheSixLettersInBothCases) {
    std::string strAccepted;
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // cast then produces each possible byte once, including those that are negative where char is
    // signed.
    for (int c = 0; c < 256; ++c) {
        if (CParamCatalog::IsHexLetter(static_cast<char>(c))) {
            strAccepted += static_cast<char>(c);
        }
    }
    // Bytes are tried in ascending order and capitals come first in ASCII, hence this sequence.
    // Decimal digits must be absent, as they are not letters.
    EXPECT_EQ(strAccepted, "ABCDEFabcdef");
}

}  // namespace
