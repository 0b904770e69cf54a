// The live rows of the output table.
//
// Every row has the same cells: the reference cell, then one cell per selected parameter in
// selection order. A cell's name and group come from the row layout (CExportRowLayout); the
// row itself holds only values, so that starting a row reuses the memory of the last one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ExportParam.h"
#include "engine/CellText.h"

class CExportCell {
  public:
    // Free: no value and no sub-cells. Values are placed only into free cells.
    bool IsFree() const { return m_strValue.empty() && m_nSubCells == 0; }
    void Clear() {
        m_strValue.clear();
        m_nSubCells = 0;
    }
    // Adds a sub-cell holding the value; its name is the cell's name followed by its
    // 1-based number.
    void AppendSubCell(std::string_view value) { NextSubCell().Set(value); }
    // Adds a sub-cell for each of the list's values.
    void AppendSubCells(const CValueList& values) {
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            NextSubCell().SetFrom(values, i);
        }
    }
    std::uint32_t GetSubCellCount() const { return m_nSubCells; }
    const CCellText& GetSubCell(std::uint32_t i) const { return m_subCells[i]; }

    CCellText m_strValue;

  private:
    CCellText& NextSubCell() {
        if (m_nSubCells == m_subCells.size()) {
            m_subCells.emplace_back();
        }
        return m_subCells[m_nSubCells++];
    }

    // Only the first m_nSubCells entries are in use; the rest keep their memory.
    std::vector<CCellText> m_subCells;
    std::uint32_t m_nSubCells = 0;
};

class CExportRow {
  public:
    // Gives the row nCells free cells, clearing only those used since the last reset.
    void Reset(std::size_t nCells) {
        m_bReference = false;
        // Through locals: the stores into the cells could otherwise be taken for stores into
        // the vectors themselves.
        CExportCell* const pCells = m_cells.data();
        std::uint8_t* const pListed = m_listed.data();
        for (const std::uint32_t *p = m_usedCells.data(), *pEnd = p + m_nUsed; p != pEnd; ++p) {
            pCells[*p].Clear();
            pListed[*p] = 0;
        }
        m_nUsed = 0;
        if (m_cells.size() != nCells) {
            Resize(nCells);
        }
    }
    // Notes that the cell is about to receive something.
    void MarkUsed(std::uint32_t nCell) {
        if (!m_listed[nCell]) {
            m_listed[nCell] = 1;
            m_usedCells[m_nUsed++] = nCell;
        }
    }
    // The first free cell among those given (in order), marked used; null when none is free.
    CExportCell* TakeFreeCell(const std::vector<std::uint32_t>& cells) {
        CExportCell* const pCells = m_cells.data();
        for (std::uint32_t nCell : cells) {
            if (pCells[nCell].IsFree()) {
                MarkUsed(nCell);
                return &pCells[nCell];
            }
        }
        return nullptr;
    }
    void SetValue(std::uint32_t nCell, std::string_view value) {
        MarkUsed(nCell);
        m_cells[nCell].m_strValue.Set(value);
    }
    // The cells that received something since the last reset (some may be free again, having
    // received an empty text), in no particular order.
    std::span<const std::uint32_t> GetUsedCells() const { return {m_usedCells.data(), m_nUsed}; }

    // The raw reference value of the message that started the row (the reference cell holds
    // its text); rows started for a further value of a message have none.
    void SetReference(std::uint32_t nValue) {
        m_nReference = nValue;
        m_bReference = true;
    }
    bool HasReference() const { return m_bReference; }
    std::uint32_t GetReference() const { return m_nReference; }

    std::vector<CExportCell> m_cells;

  private:
    // Gives the row nCells free cells, all new (rarely: when the layout changes).
    void Resize(std::size_t nCells);

    std::uint32_t m_nReference = 0;
    bool m_bReference = false;
    // The used cells' numbers in the first m_nUsed places (room for every cell: a cell is
    // listed once), and per cell whether it is listed.
    std::vector<std::uint32_t> m_usedCells;
    std::size_t m_nUsed = 0;
    std::vector<std::uint8_t> m_listed;
};

// Names and groups of a row's cells, and for each selected parameter the cells that
// placement may fill: those whose name and group equal the parameter's, in row order. A
// parameter cell's name is the parameter's column name (engine/ParamColumnNames.h).
class CExportRowLayout {
  public:
    void Build(const char* pReferenceName, const CExportParamList& params);

    std::size_t GetCellCount() const { return m_names.size(); }
    const std::string& GetName(std::size_t nCell) const { return m_names[nCell]; }
    const std::string& GetGroup(std::size_t nCell) const { return m_groups[nCell]; }
    // The column name of the parameter at position nParam of the selection (its cell's).
    const std::string& GetParamName(std::size_t nParam) const { return m_names[nParam + 1]; }
    // The cells matching the parameter at position nParam of the selection.
    const std::vector<std::uint32_t>& GetParamCells(std::size_t nParam) const {
        return m_paramCells[nParam];
    }

  private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_groups;
    std::vector<std::vector<std::uint32_t>> m_paramCells;
};
