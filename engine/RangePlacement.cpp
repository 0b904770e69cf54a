/*
 * Builds a part's rows one at a time from the values and plain rows it is given. A row stays open
 * until the next start of a row, or a parameter with no free cell left in it, makes FinishRow
 * append its line to the result; End leaves the last one as cells. Once bPlaceWhole is set, later
 * input is ignored.
 */
#include "engine/RangePlacement.h"

void CRangeResult::Clear() {
    events.Clear();
    bAllEvents = false;
    nLeadingBytes = 0;
    bStartsRow = false;
    bPlaceWhole = false;
    nColumnsVersion = 0;
    lines.Clear();
    nRows = 0;
    pError = nullptr;
    nEndPosition = 0;
}

void CRangePlacer::FinishRow() {
    ++m_result.nRows;
    if (m_plainRows.HasCurrent()) {
        m_rowTemplate.AppendRow(m_plainRows.GetCurrent(), m_result.lines);
        m_plainRows.DropCurrent();
    } else {
        m_rowTemplate.AppendRow(m_result.lastRow, m_result.lines);
    }
    // Reset after a plain row too, so that the next row starts with its cells free.
    m_result.lastRow.Reset(m_layout.GetCellCount());
}

void CRangePlacer::EndPlainRow() {
    if (m_plainRows.HasCurrent()) {
        m_plainRows.GetCurrent().CopyInto(m_result.lastRow, m_layout.GetCellCount());
        m_plainRows.DropCurrent();
    }
}

void CRangePlacer::TakePlainRow() {
    CRangeResult& result = m_result;
    if (result.bPlaceWhole) {
        return;
    }
    if (!result.bStartsRow) {
        result.bStartsRow = true;
        result.nLeadingBytes = result.events.GetByteCount();
    } else {
        FinishRow();
    }
    // FinishRow has to come first: it writes and drops the plain row that is current until here.
    m_plainRows.MakeNextCurrent();
}

CExportCell& CRangePlacer::FreeCell(std::uint32_t nParam) {
    const std::vector<std::uint32_t>& cells = m_layout.GetParamCells(nParam);
    if (CExportCell* pCell = m_result.lastRow.TakeFreeCell(cells)) {
        return *pCell;
    }
    // If the parameter has two cells, its third value in one row gets here: the row is finished
    // and the value opens another.
    FinishRow();
    return *m_result.lastRow.TakeFreeCell(cells);
}

void CRangePlacer::Take(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                        std::string_view referenceText, const CValueList& values) {
    CRangeResult& result = m_result;
    if (result.bPlaceWhole) {
        // The join places the part from its events, extracted again.
        return;
    }
    // Values after a plain row may belong to it, so its cells must be in lastRow before a free one
    // is sought.
    EndPlainRow();
    if (!result.bStartsRow) {
        if (!bStartsRow) {
            // Before the part's first row: the join's.
            result.events.Add(nParam, bStartsRow, nReference, referenceText, values);
            result.nLeadingBytes = result.events.GetByteCount();
            return;
        }
        result.bStartsRow = true;
        result.nLeadingBytes = result.events.GetByteCount();
        result.lastRow.Reset(m_layout.GetCellCount());
    } else if (bStartsRow) {
        FinishRow();
    }
    if (values.GetCount() == 1) {
        FreeCell(nParam).m_strValue.SetFrom(values, 0);
    } else {
        if (!HoldsValues(nParam, values.GetCount())) {
            result.bPlaceWhole = true;
            return;
        }
        FreeCell(nParam).AppendSubCells(values);
    }
    if (bStartsRow) {
        result.lastRow.SetValue(0, referenceText);
        result.lastRow.SetReference(nReference);
    }
}
