/*
 * Replays the spooled rows through one reused view, then a last row held apart from the spool when
 * there is one; Rewind resets both, so that another pass gives the same rows.
 */
#include "engine/OutputSink.h"

CTableReader::CTableReader(const std::vector<std::string>& columnNames,
                           const CExportRowLayout& layout, CRowSpool& rows,
                           const CExportRow* pLastRow)
    : m_columnNames(columnNames),
      m_nCells(layout.GetCellCount()),
      m_rows(rows),
      m_pLastRow(pLastRow) {
    m_plan.Build(columnNames, layout);
    m_rows.Rewind();
}

std::uint64_t CTableReader::GetRowCount() const {
    return (m_pTextRows ? m_pTextRows->GetRowCount() : m_rows.GetRowCount()) + (m_pLastRow ? 1 : 0);
}

bool CTableReader::NextRow() {
    if (m_rows.NextRow(m_nCells, m_view)) {
        return true;
    }
    // The flag gives the last row once: later calls return false until Rewind.
    if (m_pLastRow && !m_bLastRowRead) {
        m_bLastRowRead = true;
        m_view.SetFromRow(*m_pLastRow);
        return true;
    }
    return false;
}

void CTableReader::Rewind() {
    m_rows.Rewind();
    m_bLastRowRead = false;
}
