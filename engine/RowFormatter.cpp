#include "engine/RowFormatter.h"

#include "engine/CsvFieldText.h"

namespace {

// Writes one field at p, which has room for 3 + 2 x the text's length, and returns the
// position after it.
inline char* PutField(char* p, std::string_view text, bool bFirst) {
    if (!bFirst) {
        *p++ = ',';
    }
    *p++ = '"';
    p = PutCsvFieldText(p, text.data(), text.size());
    *p++ = '"';
    return p;
}

}  // namespace

void CRowFormatter::AppendField(std::string& strLine, std::string_view text) {
    const std::size_t nOld = strLine.size();
    strLine.resize(nOld + 3 + 2 * text.size());
    char* pEnd = PutField(strLine.data() + nOld, text, nOld == 0);
    strLine.resize(static_cast<std::size_t>(pEnd - strLine.data()));
}

void CRowFormatter::AppendRow(const CRowView& row, std::string& strOut) {
    const std::size_t nColumns = m_plan.GetColumnCount();
    // Look the fields up first, so that the line's room is known before it is written.
    m_fields.resize(nColumns);
    std::size_t nRoom = 2;
    for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        m_fields[nColumn] = m_plan.FindCellForColumn(nColumn, row);
        nRoom += 3 + 2 * m_fields[nColumn].size();
    }
    const std::size_t nOld = strOut.size();
    strOut.resize(nOld + nRoom);
    char* p = strOut.data() + nOld;
    for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        p = PutField(p, m_fields[nColumn], nColumn == 0);
    }
    *p++ = '\r';
    *p++ = '\n';
    strOut.resize(static_cast<std::size_t>(p - strOut.data()));
}

void CRowFormatter::AppendChunk(const std::string& chunk, std::size_t nCells, std::string& strOut) {
    const char* p = chunk.data();
    const char* pEnd = p + chunk.size();
    while (p < pEnd) {
        p = CRowSpool::DecodeRow(p, pEnd, nCells, m_view);
        AppendRow(m_view, strOut);
    }
}
