// The live rows of the output table.
//
// Every row has the same cells: the reference cell, then one cell per selected parameter in
// selection order. A cell's name and group come from the row layout (CExportRowLayout); the
// row itself holds only values, so that starting a row reuses the memory of the last one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ExportParam.h"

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
    void AppendSubCell(std::string_view value) {
        if (m_nSubCells == m_subCells.size()) {
            m_subCells.emplace_back();
        }
        m_subCells[m_nSubCells++].assign(value.data(), value.size());
    }
    std::uint32_t GetSubCellCount() const { return m_nSubCells; }
    const std::string& GetSubCell(std::uint32_t i) const { return m_subCells[i]; }

    std::string m_strValue;

  private:
    // Only the first m_nSubCells entries are in use; the rest keep their memory.
    std::vector<std::string> m_subCells;
    std::uint32_t m_nSubCells = 0;
};

class CExportRow {
  public:
    std::vector<CExportCell> m_cells;
};

// Names and groups of a row's cells, and for each selected parameter the cells that
// placement may fill: those whose name and group equal the parameter's, in row order.
class CExportRowLayout {
  public:
    void Build(const char* pReferenceName, const CExportParamList& params);

    std::size_t GetCellCount() const { return m_names.size(); }
    const std::string& GetName(std::size_t nCell) const { return m_names[nCell]; }
    const std::string& GetGroup(std::size_t nCell) const { return m_groups[nCell]; }
    // The cells matching the parameter at position nParam of the selection.
    const std::vector<std::uint32_t>& GetParamCells(std::size_t nParam) const {
        return m_paramCells[nParam];
    }

  private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_groups;
    std::vector<std::vector<std::uint32_t>> m_paramCells;
};
