// Where each column of the CSV body finds its value in a row.
//
// A column takes the value of the first cell, in row order, whose name is the column's
// name, or of the first sub-cell (named after its cell with a 1-based number) with that
// name; failing both, a column whose name ends in '1' shows the single value of a cell named
// like the column without that '1'. Cell names are the same in every row and only the
// number of sub-cells varies, so the candidates of each column are worked out once from the
// final column list and each row costs time linear in the number of columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ExportRow.h"
#include "engine/RowSpool.h"

class CColumnPlan {
  public:
    void Build(const std::vector<std::string>& columnNames, const CExportRowLayout& layout);

    std::size_t GetColumnCount() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    // The text that column nColumn shows for the row ("" when no cell has it).
    std::string_view FindCellForColumn(std::size_t nColumn, const CRowView& row) const {
        const CCandidate* p = m_candidates.data() + m_starts[nColumn];
        const CCandidate* pEnd = m_candidates.data() + m_starts[nColumn + 1];
        // Most columns are a cell of their own.
        if (p != pEnd && p->nKind == CANDIDATE_CELL) {
            return row.GetValue(p->nCell);
        }
        return FindAmongCandidates(p, pEnd, row);
    }

  private:
    enum CandidateKind : std::uint8_t {
        CANDIDATE_CELL,      // the cell itself: always matches
        CANDIDATE_SUB_CELL,  // its sub-cell nSubCell, when the row has that many
        CANDIDATE_SINGLE,    // its own value, when not empty
    };
    struct CCandidate {
        std::uint32_t nCell;
        std::uint32_t nSubCell;  // 1-based
        CandidateKind nKind;
    };

    static std::string_view FindAmongCandidates(const CCandidate* p, const CCandidate* pEnd,
                                                const CRowView& row);

    std::vector<CCandidate> m_candidates;
    std::vector<std::uint32_t> m_starts;  // candidates of column c: [m_starts[c], m_starts[c+1])
};
