#include "engine/RangePlacement.h"

void CRangeResult::Clear() {
    events.Clear();
    nLeadingBytes = 0;
    bStartsRow = false;
    bPlaceWhole = false;
    nColumnsVersion = 0;
    lines.Clear();
    nRows = 0;
    pError = nullptr;
    nEndPosition = 0;
}

namespace {

// The free cell of the parameter in the row, or, when it has none, the first of a new row
// (the row before it finished).
CExportCell& FreeCell(const CExportRowLayout& layout, CRowTemplate& rowTemplate,
                      CRangeResult& result, std::uint32_t nParam) {
    CExportRow& row = result.lastRow;
    const std::vector<std::uint32_t>& cells = layout.GetParamCells(nParam);
    if (CExportCell* pCell = row.TakeFreeCell(cells)) {
        return *pCell;
    }
    rowTemplate.AppendRow(row, result.lines);
    ++result.nRows;
    row.Reset(layout.GetCellCount());
    return *row.TakeFreeCell(cells);
}

}  // namespace

void PlaceRange(const CExportRowLayout& layout, CRowTemplate& rowTemplate,
                std::uint64_t nColumnsVersion, CRangeResult& result) {
    result.nColumnsVersion = nColumnsVersion;
    CPlacementEvents::CReader reader(result.events);
    CExportRow& row = result.lastRow;
    std::uint32_t nParam = 0;
    bool bStartsRow = false;
    std::uint32_t nReference = 0;
    std::string_view referenceText;
    std::uint32_t nValues = 0;
    for (std::size_t nStart = reader.GetOffset();
         reader.Next(nParam, bStartsRow, nReference, referenceText, nValues);
         nStart = reader.GetOffset()) {
        if (!result.bStartsRow) {
            if (!bStartsRow) {
                // Before the part's first row: the join's.
                for (std::uint32_t i = 0; i < nValues; ++i) {
                    reader.NextValue();
                }
                result.nLeadingBytes = reader.GetOffset();
                continue;
            }
            result.bStartsRow = true;
            result.nLeadingBytes = nStart;
            row.Reset(layout.GetCellCount());
        } else if (bStartsRow) {
            rowTemplate.AppendRow(row, result.lines);
            ++result.nRows;
            row.Reset(layout.GetCellCount());
        }
        if (nValues == 1) {
            SetCellText(FreeCell(layout, rowTemplate, result, nParam).m_strValue,
                        reader.NextValue());
        } else {
            const std::vector<std::uint32_t>& cells = layout.GetParamCells(nParam);
            if (cells.size() != 1 || !rowTemplate.HoldsValues(cells.front(), nValues)) {
                result.bPlaceWhole = true;
                return;
            }
            CExportCell& cell = FreeCell(layout, rowTemplate, result, nParam);
            for (std::uint32_t i = 0; i < nValues; ++i) {
                cell.AppendSubCell(reader.NextValue());
            }
        }
        if (bStartsRow) {
            row.SetValue(0, referenceText);
            row.SetReference(nReference);
        }
    }
}
