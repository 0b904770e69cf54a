// The CSV line of a finished row under the current column list, written from a template of
// the empty row: `""` for every column, separated by commas, CR LF at the end. The texts of
// the row's filled cells are patched into their fields and everything between them is the
// template's, copied in runs, so an empty field costs nothing of its own. Texts are written as
// every field is: a double quote doubled, a line feed as CR LF, the text ending at its first
// zero byte.
//
// This holds for layouts whose cell names are all different and where no cell's name is
// another's followed by digits (CanWriteRowsAsText). In such a table every column shows one
// thing: the column of a cell's name shows the cell's value; once a parameter's name has
// been replaced by its numbered columns, "<name>1" shows the cell's single value and
// "<name><i>" its sub-cell i. What a column shows thus depends only on its name and the row,
// never on the other columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ByteBuffer.h"
#include "engine/CsvFieldText.h"
#include "engine/ExportRow.h"
#include "engine/PlainRow.h"
#include "engine/ShortCopy.h"

class CRowTemplate {
  public:
    // Whether rows of this layout can be written by a template (see above).
    static bool CanWriteRowsAsText(const CExportRowLayout& layout);

    // The template and where each cell's values go, for this column list.
    void Build(const std::vector<std::string>& columnNames, const CExportRowLayout& layout);

    // Gathers the row's filled fields and returns the room Write needs for its line (a few
    // bytes more than the line can take).
    std::size_t Prepare(const CExportRow& row);
    // Writes the prepared row's line at p (room for Prepare's bytes); returns its end. The
    // bytes after the end, up to that room, may have been written too.
    char* Write(char* p) const;
    // In one pass, for the rows nearly all are: writes the row's line at p, which has room for
    // GetDirectRoom() bytes, and returns its end, when the row's fields come in column order
    // and each holds a text of at most CCellText::kInlineSize bytes; else returns null (and
    // what was written at p does not count): Prepare and Write then write it.
    char* WriteDirect(const CExportRow& row, char* p) const;
    std::size_t GetDirectRoom() const { return m_nDirectRoom; }
    // Writes the row's line into the room reserve(nBytes) gives (null: none, and nothing is
    // written), in one pass when it can, else gathering its fields; returns its length.
    template <typename TReserve>
    std::size_t WriteLine(const CExportRow& row, TReserve&& reserve) {
        if (char* const p = reserve(m_nDirectRoom)) {
            if (char* const pEnd = WriteDirect(row, p)) {
                return static_cast<std::size_t>(pEnd - p);
            }
        }
        char* const p = reserve(Prepare(row));
        return p ? static_cast<std::size_t>(Write(p) - p) : 0;
    }
    // The same for a plain row (engine/PlainRow.h): the line its cells would give once filled.
    template <typename TReserve>
    std::size_t WriteLine(const CPlainRow& row, TReserve&& reserve) {
        char* const p = reserve(m_nPlainRoom);
        return p ? static_cast<std::size_t>(WritePlain(row, p) - p) : 0;
    }
    // The line of either kind of row appended to the text, or to the lines.
    template <typename TRow>
    void AppendRow(const TRow& row, std::string& strText) {
        const std::size_t nOld = strText.size();
        const std::size_t nLength = WriteLine(row, [&strText, nOld](std::size_t nBytes) {
            strText.resize(nOld + nBytes);
            return strText.data() + nOld;
        });
        strText.resize(nOld + nLength);
    }
    template <typename TRow>
    void AppendRow(const TRow& row, CByteBuffer& lines) {
        lines.Commit(WriteLine(row, [&lines](std::size_t nBytes) { return lines.Room(nBytes); }));
    }

    // Whether nValues values of the parameter of that cell fit the column list as it is: its
    // name has been replaced by at least that many numbered columns, so that the list would
    // not widen.
    bool HoldsValues(std::uint32_t nCell, std::size_t nValues) const {
        return !m_ownColumns[nCell] && m_subStarts[nCell + 1] - m_subStarts[nCell] >= nValues;
    }

  private:
    struct CField {
        std::uint32_t nColumn;
        std::uint32_t nLength;
        const char* pText;
        // How many bytes from pText may be read.
        std::size_t nReadable;
    };
    // Hands each of the row's filled fields to put(nColumn, text), which returns false to
    // stop there; false when it stopped.
    template <typename TPut>
    bool ForEachField(const CExportRow& row, TPut&& put) const;
    // Where the fields of a plan's rows go: which of the row's fields, in column order, and
    // the offset in the template of each one's opening quote (learnt from the plan's first
    // row).
    struct CPlainOrder {
        bool bKnown = false;
        std::uint32_t nFields = 0;
        std::uint8_t fields[CPlainRow::kMaxFields] = {};
        std::uint32_t columns[CPlainRow::kMaxFields] = {};
        std::uint32_t opens[CPlainRow::kMaxFields] = {};
    };
    // The rows of a plan fill the same cells, and so do the rows of a function's values with
    // as many values in the same cell: the order is learnt from the first of them.
    const CPlainOrder& GetPlainOrder(const CPlainRow& row) {
        if (row.nPlan == CPlainRow::kUnplanned) {
            CFunctionOrder& slot = m_functionOrders[FunctionOrderSlot(row)];
            if (slot.order.bKnown && slot.nCell == row.fields[1].nCell &&
                slot.nFields == row.nFields) {
                return slot.order;
            }
        } else if (row.nPlan < m_plainOrders.size() && m_plainOrders[row.nPlan].bKnown) {
            return m_plainOrders[row.nPlan];
        }
        return LearnPlainOrder(row);
    }
    const CPlainOrder& LearnPlainOrder(const CPlainRow& row);
    static std::size_t FunctionOrderSlot(const CPlainRow& row) {
        return (row.fields[1].nCell * 31 + row.nFields) % kFunctionOrders;
    }
    void MakePlainOrder(const CPlainRow& row, CPlainOrder& order) const;
    // The column of a plain row's field; -1: none.
    std::int32_t GetPlainColumn(const CPlainRow::CField& field) const {
        if (field.nSub < 0) {
            return m_valueColumns[field.nCell];
        }
        const std::uint32_t nSub = static_cast<std::uint32_t>(field.nSub);
        const std::uint32_t nFirst = m_subStarts[field.nCell];
        return nSub < m_subStarts[field.nCell + 1] - nFirst ? m_subColumns[nFirst + nSub] : -1;
    }
    [[gnu::always_inline]] char* WritePlain(const CPlainRow& row, char* p);

    // The template, followed by kCopySlack bytes that are not part of it, so that its pieces
    // can be copied in blocks (CopyInBlocks).
    static constexpr std::size_t kCopySlack = kCopyInBlocksSlack;
    std::string m_template;
    std::size_t m_nTemplateSize = 0;
    // The room WriteDirect needs: the template, every column's text at its longest written
    // form (a short text doubled), and the slack of the block copies.
    std::size_t m_nDirectRoom = 0;
    // The room WritePlain needs: the template, the longest written form of the most fields
    // a plain row has, and the slack of the block copies.
    std::size_t m_nPlainRoom = 0;
    std::vector<CPlainOrder> m_plainOrders;
    // The orders of rows of a function's values met lately, by their cell and size.
    struct CFunctionOrder {
        std::uint32_t nCell = 0;
        std::uint32_t nFields = 0;
        CPlainOrder order;
    };
    static constexpr std::size_t kFunctionOrders = 16;
    CFunctionOrder m_functionOrders[kFunctionOrders];
    // The offset of each column's opening quote in the template.
    std::vector<std::uint32_t> m_fieldStarts;
    // For each cell: the column of its own value (-1: none), and its sub-cells' columns in
    // m_subColumns[m_subStarts[cell], m_subStarts[cell + 1]).
    std::vector<std::int32_t> m_valueColumns;
    std::vector<std::uint8_t> m_ownColumns;  // the cell's name is a column
    std::vector<std::uint32_t> m_subStarts;
    std::vector<std::int32_t> m_subColumns;
    // The row being written: its fields in column order (room for one per column is made
    // when the template is built).
    std::vector<CField> m_fields;
    std::size_t m_nFields = 0;
};

inline char* CRowTemplate::WritePlain(const CPlainRow& row, char* p) {
    const CPlainOrder& order = GetPlainOrder(row);
    const char* const pTemplate = m_template.data();
    std::size_t nCopied = 0;
    for (std::uint32_t k = 0; k < order.nFields; ++k) {
        const CPlainRow::CField& field = row.fields[order.fields[k]];
        // The template up to the field's opening quote included, then the text.
        const std::size_t nOpen = order.opens[k];
        CopyInBlocks(p, pTemplate + nCopied, nOpen - nCopied);
        p += nOpen - nCopied;
        nCopied = nOpen;
        if (field.bVerbatim) {
            std::memcpy(p, field.text, 16);
            if (field.nLength > 16) {
                std::memcpy(p + 16, field.text + 16, 16);
            }
            p += field.nLength;
        } else {
            p = PutCsvFieldTextInBlocks(p, field.text, field.nLength, sizeof field.text);
        }
    }
    CopyInBlocks(p, pTemplate + nCopied, m_nTemplateSize - nCopied);
    return p + (m_nTemplateSize - nCopied);
}
