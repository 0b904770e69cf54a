#include "engine/ExportRow.h"

void CExportRowLayout::Build(const char* pReferenceName, const CExportParamList& params) {
    m_names.clear();
    m_groups.clear();
    m_paramCells.clear();
    m_names.emplace_back(pReferenceName);
    m_groups.emplace_back();
    for (const auto& pParam : params) {
        m_names.push_back(pParam->m_strParameterName);
        m_groups.push_back(pParam->m_strGroupName);
    }
    // Placement looks for a cell by name and group, so parameters that share both share
    // their cells: each takes the first one still free.
    m_paramCells.resize(params.size());
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        for (std::size_t nCell = 0; nCell < m_names.size(); ++nCell) {
            if (m_names[nCell] == params[nParam]->m_strParameterName &&
                m_groups[nCell] == params[nParam]->m_strGroupName) {
                m_paramCells[nParam].push_back(static_cast<std::uint32_t>(nCell));
            }
        }
    }
}
