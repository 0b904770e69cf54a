// Rows whose cells need not be filled to be written. A message whose selected parameters are
// all plain fields (read straight from its bytes, each with a cell of its own), or whose one
// selected parameter is a formatting function's with a cell of its own, always starts a row
// when it gives a value, and every one of its values goes into that row: the row is its
// reference and a few texts, known before any cell is touched. Its line can be written from
// those texts (CRowTemplate::WritePlain); the cells are filled only when something else is to
// go into the row (CPlainRow::CopyInto).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/ExportParam.h"
#include "engine/CellText.h"
#include "engine/ExportRow.h"
#include "engine/ParamIndex.h"
#include "engine/ReferenceText.h"
#include "engine/ShortCopy.h"
#include "engine/ValueList.h"
#include "formatters/OstrellFormatter.h"
#include "platform/LittleEndian.h"

struct CPlainRow {
    // A message with more parameters than this takes the usual way, and so does a function
    // that gives more values.
    static constexpr std::size_t kMaxParams = 4;
    static constexpr std::size_t kMaxValues = 16;
    static constexpr std::size_t kMaxFields = 1 + kMaxValues;
    // The plan of a row of a function's values.
    static constexpr std::uint32_t kUnplanned = ~std::uint32_t{0};

    struct CField {
        std::uint32_t nCell;
        // -1: the cell's own value; else the number of the cell's sub-cell (of several
        // values).
        std::int32_t nSub;
        std::uint32_t nLength;
        // A text that a CSV field shows as it is (a number's or the reference's: no double
        // quote, line feed or zero byte in it).
        bool bVerbatim;
        char text[CCellText::kInlineSize];

        // A text of at most CCellText::kInlineSize bytes, written as every field is.
        void SetText(std::string_view value) {
            bVerbatim = false;
            nLength = static_cast<std::uint32_t>(value.size());
            CopyShort(text, value.data(), value.size());
        }
    };
    // The plan the row was made by (the rows of a plan fill the same cells), and the
    // reference's raw value; fields[0] is the reference cell's text, then the parameters'
    // texts in selection order.
    std::uint32_t nPlan = 0;
    std::uint32_t nReference = 0;
    std::uint32_t nFields = 0;
    CField fields[kMaxFields];

    static_assert(kReferenceTextSize <= CCellText::kInlineSize,
                  "a reference's text is written into a field's text");
    // The reference cell's text: written into fields[0].text (kReferenceTextSize bytes) by
    // format(text), which returns its length.
    template <typename TFormat>
    void SetReference(std::uint32_t nValue, TFormat&& format) {
        nReference = nValue;
        fields[0].nCell = 0;
        fields[0].nSub = -1;
        fields[0].bVerbatim = true;
        fields[0].nLength = static_cast<std::uint32_t>(format(fields[0].text));
    }

    // The field of value nValue of a function's values, in sub-cell nValue of cell nCell.
    CField& FunctionField(std::uint32_t nValue, std::uint32_t nCell) {
        CField& field = fields[1 + nValue];
        field.nCell = nCell;
        field.nSub = static_cast<std::int32_t>(nValue);
        return field;
    }
    // The row holds a function's nValues values (at least one) in the fields after its first,
    // each in its sub-cell of their cell: one value is the cell's own instead.
    void EndFunctionValues(std::uint32_t nValues) {
        if (nValues == 1) {
            fields[1].nSub = -1;
        }
        nPlan = kUnplanned;
        nFields = nValues + 1;
    }

    // Fills the cells of a new row (reset to nCells free cells) as placing the message's
    // values one by one would.
    void CopyInto(CExportRow& row, std::size_t nCells) const;
};

// The plain row that is current, when there is one, and the next one, being taken: the next
// one may become current, and the current one is then finished or given up.
class CPlainRows {
  public:
    CPlainRow& GetNext() { return m_rows[m_nCurrent ^ 1]; }
    bool HasCurrent() const { return m_bCurrent; }
    const CPlainRow& GetCurrent() const { return m_rows[m_nCurrent]; }
    void MakeNextCurrent() {
        m_nCurrent ^= 1;
        m_bCurrent = true;
    }
    void DropCurrent() { m_bCurrent = false; }

  private:
    CPlainRow m_rows[2];
    std::uint32_t m_nCurrent = 0;
    bool m_bCurrent = false;
};

// The list a formatting function appends to for a plain row of its values: they go into the
// row's fields while they fit one (at most CPlainRow::kMaxValues, none longer than a cell keeps
// in itself); from the first that does not, all of them go into the value list instead, in
// the same order.
class CPlainValueSink {
  public:
    CPlainValueSink(CPlainRow& row, std::uint32_t nCell, CValueList& overflow);
    CPlainValueSink(const CPlainValueSink&) = delete;
    CPlainValueSink& operator=(const CPlainValueSink&) = delete;

    OstrellValueList* GetFormatterList() { return &m_list; }
    std::size_t GetCount() const { return m_bOverflow ? m_overflow.GetCount() : m_nValues; }
    // Whether the values are in the value list rather than in the row.
    bool HasOverflowed() const { return m_bOverflow; }

  private:
    static void Append(OstrellValueList* pList, const char* pText, std::size_t nLength);
    // From the first value that does not fit the row on (out of line: the usual path stays
    // short).
    [[gnu::noinline]] void AppendToOverflow(std::string_view text);

    OstrellValueList m_list;
    CPlainRow& m_row;
    CValueList& m_overflow;
    std::uint32_t m_nCell;
    std::uint32_t m_nValues = 0;
    bool m_bOverflow = false;
};

// For each message whose selected parameters are all plain fields, each with a cell of its
// own, where their values lie: the plan of its plain row, which its list of parameters names.
class CPlainFields {
  public:
    // Plans the rows of the messages of the index (whose lists it marks).
    void Build(const CExportParamList& params, const CExportRowLayout& layout, CParamIndex& index);

    // Puts the parameters' texts of a message with these candidates and this payload into the
    // row's fields after its first, when it has a plan and its fields lie within the payload;
    // else false (the row's fields are then of no use).
    bool Take(const CParamCandidates& candidates, const std::uint8_t* pPayload,
              std::int64_t nPayloadLength, CPlainRow& row) const {
        const std::int32_t nPlan = candidates.GetPlainRowPlan();
        return nPlan >= 0 &&
               TakePlanned(static_cast<std::uint32_t>(nPlan), pPayload, nPayloadLength, row);
    }

    // Whether a message with these candidates has one parameter, whose values come from a
    // formatting function that was found, with one cell.
    bool IsSoleCellFunction(const CParamCandidates& candidates) const {
        return candidates.size() == 1 && m_functionCells[candidates[0]] >= 0;
    }
    // The cell of such a parameter.
    std::uint32_t GetFunctionCell(std::uint32_t nParam) const {
        return static_cast<std::uint32_t>(m_functionCells[nParam]);
    }
    // The cells of a row whose field texts are set (its plan, or for a row of a function's
    // values that parameter and its number of fields, are): as Take and TakeValues set them.
    void SetCells(std::uint32_t nParam, CPlainRow& row) const;
    // Puts a function's values (at least one) for that parameter into the row's fields after
    // its first, when there are at most CPlainRow::kMaxValues and no text is longer than a cell
    // keeps in itself; else false.
    bool TakeValues(std::uint32_t nParam, const CValueList& values, CPlainRow& row) const;

  private:
    struct CField {
        std::uint32_t nCell = 0;
        std::uint32_t nSize = 0;
        std::int64_t nOffset = 0;
    };
    struct CPlan {
        std::uint32_t nFields = 0;
        CField fields[CPlainRow::kMaxParams];
        // The payload holds every field when it is at least this long.
        std::int64_t nEnd = 0;
    };
    [[gnu::always_inline]] bool TakePlanned(std::uint32_t nPlan, const std::uint8_t* pPayload,
                                            std::int64_t nPayloadLength, CPlainRow& row) const;

    std::vector<CPlan> m_plans;
    // For each parameter: its cell when its values come from a formatting function that was
    // found and it has one cell, else -1.
    std::vector<std::int32_t> m_functionCells;
};

inline bool CPlainFields::TakePlanned(std::uint32_t nPlan, const std::uint8_t* pPayload,
                                      std::int64_t nPayloadLength, CPlainRow& row) const {
    const CPlan& plan = m_plans[nPlan];
    // Outside the payload a field gives no value.
    if (nPayloadLength < plan.nEnd) {
        return false;
    }
    const std::uint32_t nFields = plan.nFields;
    for (std::uint32_t i = 0; i < nFields; ++i) {
        const CField& planned = plan.fields[i];
        CPlainRow::CField& field = row.fields[i + 1];
        field.nCell = planned.nCell;
        field.nSub = -1;
        // A number of 1, 2 or 4 bytes; anything else is a text.
        field.bVerbatim = true;
        const std::uint8_t* const pField = pPayload + planned.nOffset;
        switch (planned.nSize) {
            case 1:
                field.nLength = static_cast<std::uint32_t>(FormatDecimal(pField[0], field.text));
                break;
            case 2:
                field.nLength =
                    static_cast<std::uint32_t>(FormatDecimal(LoadLe16(pField), field.text));
                break;
            case 4:
                field.nLength =
                    static_cast<std::uint32_t>(FormatDecimal(LoadLe32(pField), field.text));
                break;
            default:
                field.SetText(
                    std::string_view(reinterpret_cast<const char*>(pField), planned.nSize));
                break;
        }
    }
    row.nPlan = nPlan;
    row.nFields = nFields + 1;
    return true;
}
