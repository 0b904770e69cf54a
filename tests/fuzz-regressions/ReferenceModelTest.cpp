// The plain models that the fuzz checks compare the system with, on the documented examples:
// a model that got a rule wrong would let the same fault through the system unnoticed, or
// report faults that are none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/checks/CatalogueRowReference.h"
#include "fuzz/checks/CsvRecords.h"
#include "fuzz/checks/CsvReferenceTable.h"
#include "fuzz/checks/DictionaryReference.h"
#include "fuzz/checks/LogReference.h"
#include "fuzz/checks/SettingsReference.h"

namespace {

// Splits at each CR LF and drops text after the last one, so a body that lacks its final line end
// loses a line here. A CR LF inside a quoted field would split too; the bodies tested have none.
std::vector<std::string> Lines(const std::string& strBody) {
    std::vector<std::string> lines;
    std::size_t nAt = 0;
    std::size_t nEnd = 0;
    while ((nEnd = strBody.find("\r\n", nAt)) != std::string::npos) {
        lines.push_back(strBody.substr(nAt, nEnd - nAt));
        nAt = nEnd + 2;
    }
    return lines;
}

CReferenceTable Table(std::vector<CCsvParam> params) {
    CReferenceTable table("Message Index", std::move(params));
    table.StartFirstRow();
    table.BuildColumnNames();
    return table;
}

TEST(ReferenceTable, PlacementAndWideningFollowTheDocumentedExamples) {
    // Neighbours with two values each interleave; later widening keeps them together.
    CReferenceTable table = Table({{"X", "G", "D"}, {"A", "G", "D"}});
    // Two values for each neighbour give X1, A1, X2, A2, not X1, X2, A1, A2.
    table.StartRow();
    table.SetReference("1");
    table.PlaceValues({"x1", "x2"}, 0);
    table.PlaceValues({"a1", "a2"}, 1);
    EXPECT_EQ(table.GetColumnNames(),
              (std::vector<std::string>{"Message Index", "X1", "A1", "X2", "A2"}));
    table.StartRow();
    table.SetReference("2");
    // The third values add X3 and A3 at the end, and the row written earlier gets empty fields
    // under them.
    table.PlaceValues({"p", "q", "r"}, 0);
    table.PlaceValues({"s", "t", "u"}, 1);
    EXPECT_EQ(Lines(table.WriteBody()),
              (std::vector<std::string>{
                  R"("Message Index","X1","A1","X2","A2","X3","A3")", R"("","","","","","","")",
                  R"("1","x1","a1","x2","a2","","")", R"("2","p","s","q","t","r","u")"}));
}

TEST(ReferenceTable, ASingleValueShowsUnderTheFirstIndexedColumnAndValuesRunOver) {
    CReferenceTable table = Table({{"A", "G", "D"}, {"B", "G", "D"}});
    table.StartRow();
    table.SetReference("1");
    table.PlaceValue("5", 0);
    table.PlaceValue("6", 0);  // runs over into a new row without reference
    // The run-over row is now the current one, so "7" lands beside "6" and not beside "5".
    table.PlaceValue("7", 1);
    table.StartRow();
    table.SetReference("2");
    // Three values widen A after the fact: "5" and "6", placed while A was one column, both show
    // under A1. B never has more than one value in a row and keeps its plain name.
    table.PlaceValues({"a", "b", "c"}, 0);
    EXPECT_EQ(Lines(table.WriteBody()),
              (std::vector<std::string>{R"("Message Index","A1","A2","A3","B")",
                                        R"("","","","","")", R"("1","5","","","")",
                                        R"("","6","","","7")", R"("2","a","b","c","")"}));
}

TEST(ReferenceTable, SharedNamesAreToldApartByDisplayNameThenByNumber) {
    // A (D) twice, A (E) once; B alone keeps its name; a number already taken is passed over.
    CReferenceTable table = Table({{"A", "G", "D"},
                                   {"B", "G", "D"},
                                   {"A", "H", "D"},
                                   {"A", "G", "E"},
                                   {"A (D) (2)", "G", "D"}});
    // The third parameter shares A (D) with the first and would become A (D) (2), but the fifth
    // already has that name, so it gets (3).
    EXPECT_EQ(table.GetColumnNames(),
              (std::vector<std::string>{"Message Index", "A (D)", "B", "A (D) (3)", "A (E)",
                                        "A (D) (2)"}));
    table.StartRow();
    table.SetReference("1");
    table.PlaceValue("a", 0);
    // Widening adds its index to the name already told apart, giving A (D) (3)1 and A (D) (3)2.
    table.PlaceValues({"h1", "h2"}, 2);
    table.PlaceValue("x", 4);
    EXPECT_EQ(Lines(table.WriteBody())[0],
              R"c("Message Index","A (D)","B","A (D) (3)1","A (D) (3)2","A (E)","A (D) (2)")c");
    EXPECT_EQ(Lines(table.WriteBody())[2], R"("1","a","","h1","h2","","x")");
}

TEST(ReferenceTable, FieldsDoubleQuotesKeepCommasAndEndAtAZeroByte) {
    CReferenceTable table = Table({{"A", "G", "D"}, {"B", "G", "D"}});
    table.StartRow();
    table.SetReference("1");
    table.PlaceValue("say \"hi\", then", 0);
    // The length 5 is passed because a string made from the literal alone would end at the zero
    // byte, and the cut would then not be tested.
    table.PlaceValue(std::string("AB\0CD", 5), 1);
    EXPECT_EQ(Lines(table.WriteBody())[2], R"("1","say ""hi"", then","AB")");
}

TEST(CatalogueRowReference, DocumentedRowsAreAcceptedOrSkipped) {
    // The defaults describe a row acceptable without a function, so each check below varies only
    // what it is about.
    auto accepted = [](const std::string& strGroup, const std::string& strType,
                       std::int32_t nOffset = 0, std::int32_t nSize = 1,
                       const std::string& strFunc = "", const std::string& strDll = "") {
        return AcceptCatalogueRow({strGroup, strType, "p", strFunc, strDll, nOffset, nSize, "d"})
            .has_value();
    };
    // The type is matched without regard to case or surrounding spaces.
    EXPECT_TRUE(accepted("A__B__C0x1", " dsp "));
    EXPECT_TRUE(accepted("LAYER__UNIT__MSG", "Diag"));
    EXPECT_FALSE(accepted("LAYER__UNIT__MSG", "DIAG2"));
    // A GKI name needs no parts. Spaces around it are trimmed, but one inside refuses the row.
    EXPECT_TRUE(accepted("NAME", "GKI"));
    EXPECT_TRUE(accepted("  NAME\t", "GKI"));
    EXPECT_FALSE(accepted("TWO WORDS", "GKI"));
    // DIAG needs three parts, none empty: two are too few, and A____B has an empty middle.
    EXPECT_FALSE(accepted("LAYER__MSG", "DIAG"));
    EXPECT_FALSE(accepted("A____B", "DIAG"));
    // The last DSP part needs a name before 0x and only hexadecimal digits after it. No digits at
    // all is still accepted.
    EXPECT_TRUE(accepted("DSP__GROUP__ID0x1A2b", "DSP"));
    EXPECT_FALSE(accepted("DSP__GROUP__0x1A2b", "DSP"));
    EXPECT_TRUE(accepted("DSP__GROUP__ID0x", "DSP"));
    EXPECT_FALSE(accepted("DSP__GROUP__ID0x12G", "DSP"));
    // The lower-case id wins even when an upper-case one comes first.
    EXPECT_TRUE(accepted("DSP__GROUP__ID0XZZ0x12", "DSP"));
    // The id is read from the lower-case 0x, and "12ZZ0X1" after it is not hexadecimal.
    EXPECT_FALSE(accepted("DSP__GROUP__ID0x12ZZ0X1", "DSP"));
    // A size of -1 is refused without a function and accepted with both a function and its
    // library; one without the other is not enough.
    EXPECT_FALSE(accepted("LAYER__UNIT__MSG", "DIAG", 4, -1));
    EXPECT_TRUE(accepted("LAYER__UNIT__MSG", "DIAG", -1, -1, "F", "L"));
    EXPECT_FALSE(accepted("LAYER__UNIT__MSG", "DIAG", -1, -1, "F", ""));
    EXPECT_FALSE(accepted("LAYER__UNIT__MSG", "DIAG", 0, 1, "F G", "L"));
}

TEST(SettingsReference, TheWorkedExampleAndTheLengthForms) {
    // The length is given because the bytes contain zeros, at the first of which a plain literal
    // would end.
    const std::string strExample(
        "\x01\x00\x00\x00\x03\x41\x5C\x42\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x02"
        "\x31\x30\x00\x00\x00\x00\x04\x4E\x6F\x6E\x65",
        32);
    CSettingsReference settings = ReadSettingsReference(strExample);
    EXPECT_TRUE(settings.bSelectionRead && settings.bReferenceRead);
    EXPECT_EQ(settings.entries, std::vector<std::string>{"A\\B"});
    EXPECT_EQ(settings.bSetStartPoint, 1);
    EXPECT_EQ(settings.strStartText, "10");
    EXPECT_EQ(settings.strEndText, "None");
    // One byte short, or a wide-text string, fails.
    EXPECT_FALSE(ReadSettingsReference(strExample.substr(0, 31)).bReferenceRead);
    EXPECT_FALSE(
        ReadSettingsReference(std::string("\x01\x00\x00\x00\xFF\xFE\xFF\x00", 8)).bSelectionRead);
    std::string strLong;
    PutSettingsString(strLong, std::string(300, 'x'));
    // 300 does not fit in one byte. It is 0x012C, written low byte first as 2C 01 after the marker
    // FF.
    EXPECT_EQ(strLong.substr(0, 3), "\xFF\x2C\x01");
}

TEST(DictionaryReference, ErrorsNameTheirLine) {
    EXPECT_TRUE(ReadDictionaryReference("# c\n\ndiag 0x1 2 A\r\ngki 0XFFFFFFFF B\n").bValid);
    EXPECT_EQ(ReadDictionaryReference("diag 1 2 A\n\ndiag 1 2 B\n").nErrorLine, 3);
    // A name may not repeat even between a gki and a diag entry.
    EXPECT_EQ(ReadDictionaryReference("gki 1 A\ndiag 1 2 A\n").nErrorLine, 2);
    // 0x10000 is one more than 16 bits hold.
    EXPECT_EQ(ReadDictionaryReference("diag 0x10000 2 A\n").nErrorLine, 1);
    EXPECT_EQ(ReadDictionaryReference("gki 0x A\n").nErrorLine, 1);
    EXPECT_EQ(ReadDictionaryReference("x\n").nErrorLine, 1);
}

TEST(LogReference, RecordsAndReadErrors) {
    std::string strLog("QLG\x01", 4);
    // The literal is split before "ab" because a and b are hexadecimal digits and would join the
    // escape in front of them. Each record is 16 bytes of header and 2 of data.
    strLog += std::string(
        "\x01\x00\x00\x00\x07\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00"
        "ab",
        18);
    strLog += std::string(
        "\x01\x00\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00"
        "ab",
        18);
    CLogReference reference(strLog);
    EXPECT_TRUE(reference.HasSignature());
    CLogReferenceRecord first = reference.ReadAt(4);
    EXPECT_FALSE(first.bError);
    EXPECT_EQ(first.nIndex, 7u);
    EXPECT_EQ(first.data, "ab");
    // The second record starts at 4 + 18 = 22 and announces 5 data bytes where only 2 are left.
    EXPECT_TRUE(reference.ReadAt(4 + first.nSize).bError);     // data runs past the end
    // Leaves 15 bytes, one fewer than a header takes.
    EXPECT_TRUE(reference.ReadAt(strLog.size() - 15).bError);  // header cut short
}

TEST(CsvRecords, QuotedFieldsKeepCommasQuotesAndLineEnds) {
    // The CR LF inside quotes is kept as it is, and a quoted empty field alone on its line is a
    // record of one empty field.
    auto records = SplitCsvRecords("\"a,\"\"b\",\"c\r\nd\"\r\n\"\"\r\n");
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(*records, (std::vector<CCsvRecord>{{"a,\"b", "c\r\nd"}, {""}}));
    // Text after a closing quote and a last record without a line end are both refused, not read
    // leniently.
    EXPECT_FALSE(SplitCsvRecords("\"a\"x\r\n").has_value());
    EXPECT_FALSE(SplitCsvRecords("\"a\"").has_value());
}

}  // namespace
