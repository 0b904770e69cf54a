/*
 * Resolves the columns in two steps, so that rows need no name comparisons. Build compares each
 * column name with the layout's cell names and appends the cells that could supply it to one flat
 * array, with the start of each column's slice in a second. FindAmongCandidates then walks one
 * slice for a row and takes the first candidate that applies, so the order in which Build appends
 * them is the order of precedence.
 */
#include "engine/ColumnPlan.h"

#include <limits>

namespace {

// The number that strName + decimal(i) leaves after strPrefix, as "%d" writes it (no sign,
// no leading zero, at least 1); 0 when the text is not of that form.
std::uint32_t SubCellNumber(const std::string& strColumn, const std::string& strPrefix) {
    // With prefix "Rx", "Rx12" gives 12, while "Rx", "Rx0" and "Rx012" give 0.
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
        // Tested after every digit, so the 64-bit product cannot overflow however long the name
        // is.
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
                // Ends the search: an exact cell always supplies a value, so later cells could
                // never be reached. Sub-cell candidates of earlier cells stay ahead of it.
                bExact = true;
            } else if (std::uint32_t nSub = SubCellNumber(strColumn, strName); nSub != 0) {
                m_candidates.push_back(
                    {static_cast<std::uint32_t>(nCell), nSub, CANDIDATE_SUB_CELL});
            }
        }
        // For "Rx1" and a cell "Rx" this follows the sub-cell candidate 1, and so counts only in
        // rows without that sub-cell.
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
    // The closing entry gives the last column an end as well.
    m_starts.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}

std::string_view CColumnPlan::FindAmongCandidates(const CCandidate* p, const CCandidate* pEnd,
                                                  const CRowView& row) {
    for (; p != pEnd; ++p) {
        switch (p->nKind) {
            case CANDIDATE_CELL:
                // Returned even when empty; an empty single value below lets the search go on.
                return row.GetValue(p->nCell);
            case CANDIDATE_SUB_CELL:
                if (row.GetSubCellCount(p->nCell) >= p->nSubCell) {
                    return row.GetSubCell(p->nCell, p->nSubCell - 1);
                }
                break;
            case CANDIDATE_SINGLE:
                if (!row.GetValue(p->nCell).empty()) {
                    return row.GetValue(p->nCell);
                }
                break;
        }
    }
    return {};
}
