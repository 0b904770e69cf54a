#include "engine/ColumnPlan.h"

#include <limits>

namespace {

// The number that strName + decimal(i) leaves after strPrefix, as "%d" writes it (no sign,
// no leading zero, at least 1); 0 when the text is not of that form.
std::uint32_t SubCellNumber(const std::string& strColumn, const std::string& strPrefix) {
    if (strColumn.size() <= strPrefix.size() ||
        strColumn.compare(0, strPrefix.size(), strPrefix) != 0) {
        return 0;
    }
    std::uint64_t nNumber = 0;
    for (std::size_t i = strPrefix.size(); i < strColumn.size(); ++i) {
        char c = strColumn[i];
        if (c < '0' || c > '9' || (i == strPrefix.size() && c == '0')) {
            return 0;
        }
        nNumber = nNumber * 10 + static_cast<unsigned>(c - '0');
        if (nNumber > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return 0;
        }
    }
    return static_cast<std::uint32_t>(nNumber);
}

}  // namespace

void CColumnPlan::Build(const std::vector<std::string>& columnNames,
                        const CExportRowLayout& layout) {
    m_candidates.clear();
    m_starts.clear();
    for (const std::string& strColumn : columnNames) {
        m_starts.push_back(static_cast<std::uint32_t>(m_candidates.size()));
        bool bExact = false;
        for (std::size_t nCell = 0; nCell < layout.GetCellCount() && !bExact; ++nCell) {
            const std::string& strName = layout.GetName(nCell);
            if (strName == strColumn) {
                m_candidates.push_back({static_cast<std::uint32_t>(nCell), 0, CANDIDATE_CELL});
                bExact = true;
            } else if (std::uint32_t nSub = SubCellNumber(strColumn, strName); nSub != 0) {
                m_candidates.push_back(
                    {static_cast<std::uint32_t>(nCell), nSub, CANDIDATE_SUB_CELL});
            }
        }
        if (!bExact && !strColumn.empty() && strColumn.back() == '1') {
            std::string strSingle = strColumn.substr(0, strColumn.size() - 1);
            for (std::size_t nCell = 0; nCell < layout.GetCellCount(); ++nCell) {
                if (layout.GetName(nCell) == strSingle) {
                    m_candidates.push_back(
                        {static_cast<std::uint32_t>(nCell), 0, CANDIDATE_SINGLE});
                }
            }
        }
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}

std::string_view CColumnPlan::FindCellForColumn(std::size_t nColumn, const CRowView& row) const {
    for (std::uint32_t k = m_starts[nColumn]; k < m_starts[nColumn + 1]; ++k) {
        const CCandidate& candidate = m_candidates[k];
        switch (candidate.nKind) {
            case CANDIDATE_CELL:
                return row.GetValue(candidate.nCell);
            case CANDIDATE_SUB_CELL:
                if (row.GetSubCellCount(candidate.nCell) >= candidate.nSubCell) {
                    return row.GetSubCell(candidate.nCell, candidate.nSubCell - 1);
                }
                break;
            case CANDIDATE_SINGLE:
                if (!row.GetValue(candidate.nCell).empty()) {
                    return row.GetValue(candidate.nCell);
                }
                break;
        }
    }
    return {};
}
