// A row's line written from the template holds every field as the CSV is written everywhere:
// a double quote doubled, a line feed as CR LF, the text cut at its first zero byte. The
// template copies unchanged texts in blocks, so the cases put those characters on both sides
// of the blocks' edges, in short texts kept inside the cell and long ones in a buffer of their
// own as small as the text or larger, in the middle of the line and at its end;
// every line is written into exactly the room the template asks for, by both of its ways of
// writing: the one pass for rows of short texts in column order, and gathering the fields.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/CellText.h"
#include "engine/ExportRow.h"
#include "engine/RowTemplate.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// The field as the CSV shows it, written out the plain way.
std::string Field(const std::string& strText) {
    std::string strField = "\"";
    for (char c : strText) {
        if (c == '\0') {
            break;
        }
        if (c == '"') {
            strField += "\"\"";
        } else if (c == '\n') {
            strField += "\r\n";
        } else {
            strField += c;
        }
    }
    return strField + "\"";
}

std::string Line(const std::vector<std::string>& fields) {
    std::string strLine;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        strLine += (i > 0 ? "," : "") + Field(fields[i]);
    }
    return strLine + "\r\n";
}

// Texts of every length up to 40, plain and with one character that the CSV changes at a
// place near the edges of 16-byte blocks.
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (std::size_t nLength = 0; nLength <= 40; ++nLength) {
        std::string strPlain;
        for (std::size_t i = 0; i < nLength; ++i) {
            strPlain += static_cast<char>('a' + i % 26);
        }
        texts.push_back(strPlain);
        for (char cChanged : {'"', '\n', '\0'}) {
            for (std::size_t nAt :
                 {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{15}, std::size_t{16},
                  std::size_t{17}, std::size_t{31}, std::size_t{32}, nLength - 1}) {
                if (nLength > 0 && nAt < nLength) {
                    std::string strText = strPlain;
                    strText[nAt] = cChanged;
                    texts.push_back(strText);
                }
            }
        }
        // A quote or a line feed before the zero byte that ends the text, and after it.
        for (char cChanged : {'"', '\n'}) {
            for (std::size_t nZeroAt : {std::size_t{1}, std::size_t{9}, std::size_t{15}}) {
                if (nZeroAt + 1 < nLength) {
                    std::string strBefore = strPlain;
                    strBefore[nZeroAt - 1] = cChanged;
                    strBefore[nZeroAt] = '\0';
                    texts.push_back(strBefore);
                    std::string strAfter = strPlain;
                    strAfter[nZeroAt] = '\0';
                    strAfter[nZeroAt + 1] = cChanged;
                    texts.push_back(strAfter);
                }
            }
        }
    }
    return texts;
}

// A layout of fields of those names after the reference cell, and a template of its columns.
struct CTable {
    CTable(const char* pReference, std::initializer_list<const char*> names) {
        CExportParamList params;
        for (const char* pName : names) {
            params.push_back(Param("G", MSG_KIND_DIAG, pName, 0, 2));
        }
        layout.Build(pReference, params);
        std::vector<std::string> columns;
        for (std::size_t nCell = 0; nCell < layout.GetCellCount(); ++nCell) {
            columns.push_back(layout.GetName(nCell));
        }
        rowTemplate.Build(columns, layout);
    }
    CExportRowLayout layout;
    CRowTemplate rowTemplate;
};

}  // namespace

TEST(RowTemplate, WritesEveryTextAsTheCsvDoesWithinTheRoomItAsks) {
    CTable table("UE Time Stamp", {"First", "Middle", "Last"});
    const CExportRowLayout& layout = table.layout;
    CRowTemplate& rowTemplate = table.rowTemplate;

    // The text goes into the middle cell and the last, fresh (a long text then has a buffer
    // just large enough for it) or after a longer text (a buffer with room to spare).
    for (const std::string& strText : Texts()) {
        for (bool bRoomy : {false, true}) {
            CExportRow row;
            row.Reset(layout.GetCellCount());
            row.SetValue(0, "08:35.171.194.1");
            for (std::uint32_t nCell : {2u, 3u}) {
                if (bRoomy) {
                    row.SetValue(nCell, std::string(100, 'x'));
                }
                row.SetValue(nCell, strText);
            }
            const std::string strExpected = Line({"08:35.171.194.1", "", strText, strText});
            const std::string strCase = "text of " + std::to_string(strText.size()) +
                                        " bytes: " + Field(strText) + (bRoomy ? ", roomy" : "");

            std::vector<char> room(rowTemplate.Prepare(row));
            char* pEnd = rowTemplate.Write(room.data());
            EXPECT_EQ(std::string(room.data(), static_cast<std::size_t>(pEnd - room.data())),
                      strExpected)
                << strCase;

            // In one pass when every text is short, into exactly the room it asks for.
            std::vector<char> directRoom(rowTemplate.GetDirectRoom());
            char* pDirectEnd = rowTemplate.WriteDirect(row, directRoom.data());
            if (strText.size() <= CCellText::kInlineSize) {
                ASSERT_NE(pDirectEnd, nullptr) << strCase;
                EXPECT_EQ(std::string(directRoom.data(),
                                      static_cast<std::size_t>(pDirectEnd - directRoom.data())),
                          strExpected)
                    << strCase;
            } else {
                EXPECT_EQ(pDirectEnd, nullptr) << strCase;
            }

            // Appended to a text, which keeps what it held.
            std::string strLines = "earlier line\r\n";
            rowTemplate.AppendRow(row, strLines);
            EXPECT_EQ(strLines, "earlier line\r\n" + strExpected) << strCase;
        }
    }
}

TEST(RowTemplate, WritesTheFieldsOfARowInColumnOrderWhateverOrderTheyCameIn) {
    CTable table("Message Index", {"A", "B", "C", "D", "E"});
    const CExportRowLayout& layout = table.layout;
    CRowTemplate& rowTemplate = table.rowTemplate;

    // The order the cells were filled in: values then the reference (one message), values,
    // the reference and more values (a later message's), and out of column order, which only
    // gathering the fields writes.
    const struct {
        std::vector<std::uint32_t> cells;
        bool bInOnePass;
    } kCases[] = {
        {{1, 3, 0}, true}, {{2, 0, 4, 5}, true},  {{0}, true},
        {{}, true},        {{5, 2, 0, 4}, false}, {{3, 1}, false},
    };
    for (const auto& c : kCases) {
        CExportRow row;
        row.Reset(layout.GetCellCount());
        std::vector<std::string> expected(layout.GetCellCount());
        std::string strCase = "cells";
        for (std::uint32_t nCell : c.cells) {
            row.SetValue(nCell, "v" + std::to_string(nCell));
            expected[nCell] = "v" + std::to_string(nCell);
            strCase += " " + std::to_string(nCell);
        }
        std::string strLine;
        rowTemplate.AppendRow(row, strLine);
        EXPECT_EQ(strLine, Line(expected)) << strCase;
        std::vector<char> room(rowTemplate.GetDirectRoom());
        EXPECT_EQ(rowTemplate.WriteDirect(row, room.data()) != nullptr, c.bInOnePass) << strCase;
    }
}

// A parameter's values in its numbered columns, in one pass as by gathering the fields.
TEST(RowTemplate, WritesSubCellsIntoTheirNumberedColumns) {
    CExportRowLayout layout;
    CExportParamList params;
    params.push_back(Param("G", MSG_KIND_DIAG, "A", 0, 2));
    params.push_back(Param("G", MSG_KIND_DIAG, "B", 0, 2));
    layout.Build("Message Index", params);
    CRowTemplate rowTemplate;
    rowTemplate.Build({"Message Index", "A1", "A2", "A3", "B"}, layout);

    for (const std::string& strLong : {std::string("w"), std::string(40, 'w')}) {
        CExportRow row;
        row.Reset(layout.GetCellCount());
        row.m_cells[1].AppendSubCell("x");
        row.m_cells[1].AppendSubCell(strLong);
        row.MarkUsed(1);
        row.SetValue(2, "b");
        row.SetValue(0, "7");
        std::string strLine;
        rowTemplate.AppendRow(row, strLine);
        EXPECT_EQ(strLine, Line({"7", "x", strLong, "", "b"}));
        std::vector<char> room(rowTemplate.GetDirectRoom());
        EXPECT_EQ(rowTemplate.WriteDirect(row, room.data()) != nullptr, strLong.size() == 1);
    }
}
