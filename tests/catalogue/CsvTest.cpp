// The CSV reader and writer under the catalogue tool.
#include <gtest/gtest.h>

#include "tools/catalogue/Csv.h"

namespace {

// Drops line numbers and quoting flags, so that a whole parse compares with a nested list of
// texts.
std::vector<std::vector<std::string>> Texts(const std::vector<CCsvRecord>& records) {
    std::vector<std::vector<std::string>> texts;
    for (const CCsvRecord& record : records) {
        texts.emplace_back();
        for (const CCsvField& field : record.m_fields) {
            texts.back().push_back(field.m_strText);
        }
    }
    return texts;
}

using CTexts = std::vector<std::vector<std::string>>;

TEST(ParseCsv, ReadsQuotedFieldsWithCommasQuotesAndLineBreaks) {
    // The three records end in CR LF, in LF and at the end of the text. The comma after x opens
    // one more field, which is empty.
    const std::vector<CCsvRecord> records =
        ParseCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",,\"\"\nlast,x,");
    EXPECT_EQ(Texts(records),
              (CTexts{{"a", "b,c", "say \"hi\""}, {"two\nlines", "", ""}, {"last", "x", ""}}));
    EXPECT_EQ(records[0].m_nLine, 1);
    EXPECT_EQ(records[1].m_nLine, 2);
    EXPECT_EQ(records[2].m_nLine, 4);  // the quoted line break counts
    // Both fields are empty texts; only this flag tells a bare field from one written as two
    // quotes.
    EXPECT_FALSE(records[1].m_fields[1].m_bQuoted);
    EXPECT_TRUE(records[1].m_fields[2].m_bQuoted);
}

TEST(ParseCsv, SkipsAByteOrderMarkAndEmptyLinesButCountsThem) {
    const std::vector<CCsvRecord> records = ParseCsv("\xEF\xBB\xBFh1,h2\n\r\n\nv1,v2");
    EXPECT_EQ(Texts(records), (CTexts{{"h1", "h2"}, {"v1", "v2"}}));
    EXPECT_EQ(records[1].m_nLine, 4);
}

TEST(ParseCsv, KeepsALoneCarriageReturnAndBlanksInsideAField) {
    EXPECT_EQ(Texts(ParseCsv(" a\rb ,c\n")), (CTexts{{" a\rb ", "c"}}));
}

// A text the parser must refuse, the line it must name and a part of its message.
struct CMalformedCase {
    const char* m_pText;
    std::int32_t m_nLine;
    const char* m_pMessagePart;
};

// Test output shows the text of the case; without this function gtest would print the raw bytes of
// the struct.
void PrintTo(const CMalformedCase& malformedCase, std::ostream* pOut) {
    *pOut << testing::PrintToString(std::string(malformedCase.m_pText));
}

class ParseCsvMalformedTest : public testing::TestWithParam<CMalformedCase> {};

TEST_P(ParseCsvMalformedTest, ReportsTheLineOfTheFault) {
    try {
        ParseCsv(GetParam().m_pText);
        FAIL() << "accepted";
    } catch (const CCsvError& error) {
        EXPECT_EQ(error.GetLine(), GetParam().m_nLine);
        EXPECT_NE(std::string(error.what()).find(GetParam().m_pMessagePart), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCsvMalformedTest,
    testing::Values(CMalformedCase{"a,b\nc,\"open\nd,e\n", 2, "closing double quote is missing"},
                    CMalformedCase{"a,b\n\"x\"y,z\n", 2, "after the closing double quote"},
                    CMalformedCase{"a,b\r\n\"multi\r\nline\"x\r\n", 3, "after the closing"},
                    CMalformedCase{"a,b\nc,d\"e\n", 2, "double quote inside a field"}));

TEST(FormatCsvField, QuotesOnlyWhatNeedsItUnlessAsked) {
    EXPECT_EQ(FormatCsvField("plain text", false), "plain text");
    EXPECT_EQ(FormatCsvField("", false), "");
    // Forced quoting keeps an empty text distinguishable from a bare empty field, as the parser's
    // quoting flag shows.
    EXPECT_EQ(FormatCsvField("", true), "\"\"");
    EXPECT_EQ(FormatCsvField("a,b", false), "\"a,b\"");
    EXPECT_EQ(FormatCsvField("say \"hi\"", false), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(FormatCsvField("two\nlines", false), "\"two\nlines\"");
    // Quoted, although the parser also keeps a lone carriage return inside an unquoted field.
    EXPECT_EQ(FormatCsvField("cr\r", false), "\"cr\r\"");
}

TEST(FormatCsvField, WhatItWritesReadsBackUnchanged) {
    const std::vector<std::string> texts = {"", " padded ", "a,b", "\"", "x\r\ny", "NULL"};
    std::string strLine;
    for (const std::string& strText : texts) {
        // The empty first text becomes two quotes, so strLine is no longer empty when the second
        // text comes and the comma is written. Without forced quoting the first field would
        // vanish.
        strLine += (strLine.empty() ? "" : ",") + FormatCsvField(strText, true);
    }
    // One record with six fields: the line break inside the fifth text does not end the record.
    EXPECT_EQ(Texts(ParseCsv(strLine)), (CTexts{texts}));
}

}  // namespace
