#include "engine/ExportRow.h"

#include "engine/ParamColumnNames.h"

void CExportRowLayout::Build(const char* pReferenceName, const CExportParamList& params) {
    m_names.clear();
    m_groups.clear();
    m_paramCells.clear();
    m_names.emplace_back(pReferenceName);
    m_groups.emplace_back();
    const std::vector<std::string> paramNames = MakeParamColumnNames(params);
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        m_names.push_back(paramNames[nParam]);
        m_groups.push_back(params[nParam]->m_strGroupName);
    }
    // Placement looks for a cell by name and group. Shared parameter names are told apart,
    // so every parameter has a cell of its own.
    m_paramCells.resize(params.size());
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        for (std::size_t nCell = 0; nCell < m_names.size(); ++nCell) {
            if (m_names[nCell] == paramNames[nParam] &&
                m_groups[nCell] == params[nParam]->m_strGroupName) {
                m_paramCells[nParam].push_back(static_cast<std::uint32_t>(nCell));
            }
        }
    }
}

void CExportRow::Resize(std::size_t nCells) {
    m_cells.assign(nCells, CExportCell());
    m_listed.assign(nCells, 0);
    m_usedCells.assign(nCells, 0);
    m_nUsed = 0;
}
