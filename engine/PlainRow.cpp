/*
 * Makes rows out of short texts before any table cell is touched, either from payload fields at
 * planned offsets or from the values of one formatting function. Build works out the plans and
 * function cells that SetCells and TakeValues later look up, so it comes first. CPlainValueSink
 * catches a function's values as they are appended and turns to a value list once one does not
 * fit. CopyInto fills real cells from a finished row.
 */
#include "engine/PlainRow.h"

#include <algorithm>
#include <string_view>

#include "engine/ReferenceText.h"
#include "engine/ShortCopy.h"
#include "platform/LittleEndian.h"

// Needs the cells of the fields and the reference in fields[0] to be set already.
void CPlainRow::CopyInto(CExportRow& row, std::size_t nCells) const {
    row.Reset(nCells);
    for (std::uint32_t i = 1; i < nFields; ++i) {
        const std::string_view text(fields[i].text, fields[i].nLength);
        if (fields[i].nSub < 0) {
            row.SetValue(fields[i].nCell, text);
        } else {
            // Only the sign of nSub matters here: the sub-cells follow the order of the fields, so
            // three values of a function are appended to one cell as first, second, third.
            row.MarkUsed(fields[i].nCell);
            row.m_cells[fields[i].nCell].AppendSubCell(text);
        }
    }
    // The reference goes in once the values are placed, as placing puts it.
    row.SetValue(0, std::string_view(fields[0].text, fields[0].nLength));
    row.SetReference(nReference);
}

// Both tables are indexed by positions in params and layout, so a change to either calls for a new
// Build.
void CPlainFields::Build(const CExportParamList& params, const CExportRowLayout& layout,
                         CParamIndex& index) {
    m_plans.clear();
    m_functionCells.assign(params.size(), -1);
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        const std::vector<std::uint32_t>& cells = layout.GetParamCells(nParam);
        if (params[nParam]->m_bUseFunction && index.GetFunction(nParam) && cells.size() == 1) {
            m_functionCells[nParam] = static_cast<std::int32_t>(cells.front());
        }
    }
    index.ForEachCandidates([&](CParamCandidates& candidates) {
        // Cleared first, because each early return below leaves the message without a plan.
        candidates.SetPlainRowPlan(-1);
        if (candidates.size() == 0 || candidates.size() > CPlainRow::kMaxParams) {
            return;
        }
        CPlan plan;
        for (std::uint32_t nParam : candidates) {
            const CExportParam& param = *params[nParam];
            const std::vector<std::uint32_t>& cells = layout.GetParamCells(nParam);
            // A field of no bytes gives an empty text, which leaves its cell free; a longer
            // text than a cell holds in itself, a parameter that may go into several cells
            // and one whose cell another of the message's takes go the usual way.
            if (param.m_bUseFunction || param.m_nOffset < 0 || param.m_nSize <= 0 ||
                param.m_nSize > static_cast<std::int32_t>(CCellText::kInlineSize) ||
                cells.size() != 1) {
                return;
            }
            // Two parameters sharing a cell rule out a plan for the whole message, not just for
            // the second one.
            for (std::uint32_t i = 0; i < plan.nFields; ++i) {
                if (plan.fields[i].nCell == cells.front()) {
                    return;
                }
            }
            CField& field = plan.fields[plan.nFields++];
            field.nCell = cells.front();
            field.nSize = static_cast<std::uint32_t>(param.m_nSize);
            field.nOffset = param.m_nOffset;
            // The furthest end of the fields: 2 bytes at offset 4 and 4 bytes at offset 10 give
            // 14, so TakePlanned refuses a payload of 13 bytes.
            plan.nEnd = std::max(plan.nEnd, field.nOffset + field.nSize);
        }
        // The size before the push is the position the plan is about to get.
        candidates.SetPlainRowPlan(static_cast<std::int32_t>(m_plans.size()));
        m_plans.push_back(plan);
    });
}

// Restores what a row read back from the placement events lacks, as those carry texts but no
// cells. For a planned row nParam is not used.
void CPlainFields::SetCells(std::uint32_t nParam, CPlainRow& row) const {
    if (row.nPlan != CPlainRow::kUnplanned) {
        const CPlan& plan = m_plans[row.nPlan];
        for (std::uint32_t i = 0; i < plan.nFields; ++i) {
            row.fields[i + 1].nCell = plan.fields[i].nCell;
            row.fields[i + 1].nSub = -1;
        }
        return;
    }
    const std::uint32_t nCell = static_cast<std::uint32_t>(m_functionCells[nParam]);
    for (std::uint32_t i = 0; i + 1 < row.nFields; ++i) {
        row.FunctionField(i, nCell);
    }
    // With nFields 4 the loop numbers sub-cells 0 to 2 and this keeps nFields at 4; with nFields 2
    // the single value becomes the cell's own.
    row.EndFunctionValues(row.nFields - 1);
}

// On false some fields may already be overwritten, but nPlan and nFields are unchanged, as they
// are set only at the end.
bool CPlainFields::TakeValues(std::uint32_t nParam, const CValueList& values,
                              CPlainRow& row) const {
    const std::size_t nValues = values.GetCount();
    if (nValues == 0 || nValues > CPlainRow::kMaxValues) {
        return false;
    }
    const std::uint32_t nCell = static_cast<std::uint32_t>(m_functionCells[nParam]);
    for (std::size_t i = 0; i < nValues; ++i) {
        CPlainRow::CField& field = row.FunctionField(static_cast<std::uint32_t>(i), nCell);
        if (values.IsNumber(i)) {
            field.bVerbatim = true;
            field.nLength =
                static_cast<std::uint32_t>(FormatDecimal(values.GetNumber(i), field.text));
            continue;
        }
        const std::string_view text = values.GetString(i);
        // Checked before SetText, which copies without testing the length.
        if (text.size() > sizeof field.text) {
            return false;
        }
        field.SetText(text);
    }
    row.EndFunctionValues(static_cast<std::uint32_t>(nValues));
    return true;
}

CPlainValueSink::CPlainValueSink(CPlainRow& row, std::uint32_t nCell, CValueList& overflow)
    : m_row(row), m_overflow(overflow), m_nCell(nCell) {
    // The callback finds its sink through this pointer, so the sink must outlive the function's
    // use of the list.
    m_list.context = this;
    m_list.append = &CPlainValueSink::Append;
}

void CPlainValueSink::Append(OstrellValueList* pList, const char* pText, std::size_t nLength) {
    if (!pList || !pList->context) {
        return;
    }
    CPlainValueSink& sink = *static_cast<CPlainValueSink*>(pList->context);
    // A null text is an empty one, whatever the length says.
    const std::string_view text(pText ? pText : "", pText ? nLength : 0);
    // Once one value has overflowed, later short ones go to the list too, which keeps the order.
    // The row's nFields and nPlan are not set here; EndFunctionValues does that.
    if (!sink.m_bOverflow && sink.m_nValues < CPlainRow::kMaxValues &&
        text.size() <= CCellText::kInlineSize) {
        sink.m_row.FunctionField(sink.m_nValues, sink.m_nCell).SetText(text);
        ++sink.m_nValues;
        return;
    }
    sink.AppendToOverflow(text);
}

void CPlainValueSink::AppendToOverflow(std::string_view text) {
    if (!m_bOverflow) {
        // Runs once, at the first misfit: for a 17th value, the 16 in fields 1 to 16 are copied
        // over before it is appended.
        m_overflow.Clear();
        for (std::uint32_t i = 1; i <= m_nValues; ++i) {
            const CPlainRow::CField& field = m_row.fields[i];
            m_overflow.Append(std::string_view(field.text, field.nLength));
        }
        m_bOverflow = true;
    }
    m_overflow.Append(text);
}
