/*
 * Turns finished rows into CSV text and repairs the earlier text when the column list widens.
 * Start sets up the direct or spooled state; adding rows first follows a changed list, then writes
 * to the file or fills m_block. A widening rewrites the file's lines in place, or leaves them in
 * the spool under their list's number and records a map to the next list. EndRows has to run
 * before Finish, which joins those maps and brings the spooled lines to the final list in their
 * order.
 */
#include "engine/TextRows.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/RowFormatter.h"

namespace {

// Blocks of lines handed to the spool (smaller when the spool's own buffers are), and the
// pieces in which lines are read back.
constexpr std::size_t kBlockBytes = 256 << 10;
constexpr std::size_t kChunkBytes = 256 << 10;
constexpr std::size_t kReadBytes = 1 << 20;

std::string ColumnLine(const std::vector<std::string>& columnNames) {
    std::string strLine;
    for (const std::string& strColumn : columnNames) {
        CRowFormatter::AppendField(strLine, strColumn);
    }
    strLine.append("\r\n");
    return strLine;
}

// WriteLine gets its room from the output through the lambda and fills it there, with no string in
// between; CommitRaw then takes what WriteLine returns.
template <typename TRow>
void WriteRow(CRowTemplate& rowTemplate, const TRow& row, CTextOutputFile& output) {
    // A file that has failed gives no room and takes nothing.
    output.CommitRaw(rowTemplate.WriteLine(
        row, [&output](std::size_t nBytes) { return output.ReserveRaw(nBytes); }));
}

[[noreturn]] void Damaged() {
    throw std::runtime_error("converted rows are damaged");
}

[[noreturn]] void CannotRewrite(const CTextOutputFile& output) {
    throw std::runtime_error("the CSV file cannot be rewritten for its new columns: " +
                             output.GetErrorText());
}

}  // namespace

CTextRows::Mode CTextRows::ChooseMode(const CExportRowLayout& layout,
                                      const CTextOutputFile& output) {
    if (!CRowTemplate::CanWriteRowsAsText(layout)) {
        return TEXT_ROWS_OFF;
    }
    // Only a regular file can be cut back at a widening; anything else (a pipe, say) gets the
    // whole body at the end, after reading, as a reader of the pipe would expect.
    return output.IsRegularFile() ? TEXT_ROWS_DIRECT : TEXT_ROWS_SPOOLED;
}

// The limit of SetRewriteBytes survives this. The template and the columns version also stay, and
// Start replaces both before any row is written.
void CTextRows::Clear() {
    m_nMode = TEXT_ROWS_OFF;
    m_pOutput = nullptr;
    m_pSpool = nullptr;
    m_nRows = 0;
    m_columnNames.clear();
    m_nColumnLineOffset = 0;
    m_bCanCutBack = false;
    m_nLinesOffset = 0;
    m_columnCounts.clear();
    m_mapsFromPrevious.clear();
    m_block.clear();
    m_nBlockRows = 0;
}

void CTextRows::Start(Mode nMode, const std::vector<std::string>& columnNames,
                      const CExportRowLayout& layout, std::uint64_t nColumnsVersion,
                      CTextOutputFile& output, CRowSpool& spool) {
    Clear();
    m_nMode = nMode;
    if (nMode == TEXT_ROWS_OFF) {
        return;
    }
    m_pOutput = &output;
    m_pSpool = &spool;
    m_nColumnsVersion = nColumnsVersion;
    m_columnNames = columnNames;
    m_template.Build(columnNames, layout);
    if (nMode == TEXT_ROWS_DIRECT) {
        // Where the column line goes is known once the header lines are out (and the file's
        // lock is held): a widening cuts the file back to there.
        // When that is not known, nothing is ever cut back.
        const std::int64_t nSize = output.IsRegularFile() ? output.FlushAndGetSize() : -1;
        m_bCanCutBack = nSize >= 0;
        m_nColumnLineOffset = m_bCanCutBack ? static_cast<std::uint64_t>(nSize) : 0;
        const std::string strLine = ColumnLine(columnNames);
        output.WriteRaw(strLine);
        // With 120 bytes of header lines and a column line of 30 bytes, the column line starts at
        // 120 and the rows at 150.
        m_nLinesOffset = m_nColumnLineOffset + strLine.size();
        return;
    }
    // The first list is number 0. Its empty map keeps the two vectors in step: the map at index k
    // leads from list k - 1 to list k.
    m_columnCounts.push_back(columnNames.size());
    m_mapsFromPrevious.emplace_back();
    StartBlock();
}

void CTextRows::StartBlock() {
    // The number is the index of the newest count, so a new list has to be pushed before its block
    // is started. It is stored as 4 raw bytes, which Finish copies back the same way.
    const std::uint32_t nList = static_cast<std::uint32_t>(m_columnCounts.size() - 1);
    m_block.assign(reinterpret_cast<const char*>(&nList), 4);
    m_nBlockRows = 0;
}

void CTextRows::HandBlockOver() {
    // Four bytes are the list number alone, with no lines to hand over.
    if (m_block.size() <= 4) {
        return;
    }
    m_pSpool->AppendEntry(m_block, m_nBlockRows);
    // The list number stays in front, so the lines that follow belong to the same list.
    m_block.resize(4);
    m_nBlockRows = 0;
}

void CTextRows::ReadWritten(std::uint64_t nOffset, std::size_t nBytes, char* pOut) const {
    while (nBytes > 0) {
        // pread leaves the file position alone, so writing can go on undisturbed. It may give
        // fewer bytes than asked for, hence the loop; zero means the end of the file came too
        // early.
        const ssize_t n =
            ::pread(m_pOutput->GetHandle(), pOut, nBytes, static_cast<off_t>(nOffset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error(
                std::string("the CSV file cannot be read back for its new columns: ") +
                (n < 0 ? std::strerror(errno) : "it is shorter than what was written"));
        }
        pOut += n;
        nOffset += static_cast<std::uint64_t>(n);
        nBytes -= static_cast<std::size_t>(n);
    }
}

void CTextRows::RewriteWritten(const CColumnMap& map, std::size_t nOldColumns,
                               const std::vector<std::string>& columnNames, std::uint64_t nEnd) {
    // All the lines are in memory before the cut removes them from the file. Widen comes here only
    // when they fit in m_nRewriteBytes.
    std::string lines(static_cast<std::size_t>(nEnd - m_nLinesOffset), '\0');
    ReadWritten(m_nLinesOffset, lines.size(), lines.data());
    if (!m_pOutput->CutBackTo(m_nColumnLineOffset)) {
        CannotRewrite(*m_pOutput);
    }
    const std::string strLine = ColumnLine(columnNames);
    m_pOutput->WriteRaw(strLine);
    // The new column line may differ in length, and the next widening reads from this offset: 120
    // + 38 gives 158 where it was 150.
    m_nLinesOffset = m_nColumnLineOffset + strLine.size();
    std::string strRewritten;
    // The file holds whole lines in direct mode, so a remainder that was not rewritten means its
    // content is not what was written.
    if (RemapWholeLines(lines, nOldColumns, map, strRewritten) != lines.size()) {
        Damaged();
    }
    m_pOutput->WriteRaw(strRewritten);
}

void CTextRows::MoveWrittenToSpool(std::uint64_t nEnd) {
    // The lines so far become the first list's block, in pieces that need not end with a
    // line; the file goes back to what it held before the column line.
    m_columnCounts.assign(1, m_columnNames.size());
    m_mapsFromPrevious.assign(1, CColumnMap());
    StartBlock();
    // Lines of 5.5 MiB go over as five pieces of 1 MiB and one of 0.5 MiB, each an entry with the
    // list number in front.
    for (std::uint64_t nOffset = m_nLinesOffset; nOffset < nEnd;) {
        const std::size_t nPiece =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, nEnd - nOffset));
        m_block.resize(4 + nPiece);
        ReadWritten(nOffset, nPiece, m_block.data() + 4);
        // The piece is entered with no rows: m_nRows counted them when they were added, and a
        // piece may begin or end inside a line.
        m_pSpool->AppendEntry(m_block, 0);
        nOffset += nPiece;
    }
    m_block.resize(4);
    // The cut comes after the last piece is in the spool, as until then the file holds the only
    // copy of the remaining lines.
    if (!m_pOutput->CutBackTo(m_nColumnLineOffset)) {
        CannotRewrite(*m_pOutput);
    }
    m_nMode = TEXT_ROWS_SPOOLED;
}

void CTextRows::Widen(const std::vector<std::string>& columnNames, const CExportRowLayout& layout) {
    // Made first, while m_columnNames still holds the old list.
    CColumnMap map = MapColumns(m_columnNames, columnNames, layout);
    const std::size_t nOldColumns = m_columnNames.size();
    if (m_nMode == TEXT_ROWS_DIRECT) {
        const std::int64_t nEnd = m_bCanCutBack ? m_pOutput->FlushAndGetSize() : -1;
        // An end before the first line would also make the unsigned subtraction below wrap to a
        // huge size.
        if (nEnd < 0 || static_cast<std::uint64_t>(nEnd) < m_nLinesOffset) {
            CannotRewrite(*m_pOutput);
        }
        // The limit itself is still rewritten: by default 4194304 bytes are, and one byte more
        // goes to the spool.
        if (static_cast<std::uint64_t>(nEnd) - m_nLinesOffset <= m_nRewriteBytes) {
            RewriteWritten(map, nOldColumns, columnNames, static_cast<std::uint64_t>(nEnd));
            m_columnNames = columnNames;
            m_template.Build(columnNames, layout);
            return;
        }
        MoveWrittenToSpool(static_cast<std::uint64_t>(nEnd));
    }
    // Lines in the block were written under the old list, so they leave before the new list gets
    // its number. After a move from the file the block is empty and this does nothing.
    HandBlockOver();
    m_mapsFromPrevious.push_back(std::move(map));
    m_columnCounts.push_back(columnNames.size());
    m_columnNames = columnNames;
    m_template.Build(columnNames, layout);
    StartBlock();
}

void CTextRows::FollowNewColumns(const std::vector<std::string>& columnNames,
                                 const CExportRowLayout& layout, std::uint64_t nColumnsVersion) {
    m_nColumnsVersion = nColumnsVersion;
    // A new version does not prove a new list. When the names are the same, the template and the
    // current block stay in use.
    if (columnNames != m_columnNames) {
        Widen(columnNames, layout);
    }
}

void CTextRows::AddLines(std::string_view lines, std::uint64_t nRows,
                         const std::vector<std::string>& columnNames,
                         const CExportRowLayout& layout, std::uint64_t nColumnsVersion) {
    FollowColumns(columnNames, layout, nColumnsVersion);
    m_nRows += nRows;
    // Tested after FollowColumns, which may have just switched from direct to spooled.
    if (m_nMode == TEXT_ROWS_DIRECT) {
        m_pOutput->WriteRaw(lines);
        return;
    }
    m_block.append(lines);
    m_nBlockRows += nRows;
    // A block may pass the limit by the lines added last. With a spool buffer of 64 KiB the limit
    // is 64 KiB, not 256.
    if (m_block.size() >= std::min(kBlockBytes, m_pSpool->GetBufferSize())) {
        HandBlockOver();
    }
}

template <typename TRow>
void CTextRows::AddRow(const TRow& row, const std::vector<std::string>& columnNames,
                       const CExportRowLayout& layout, std::uint64_t nColumnsVersion) {
    FollowColumns(columnNames, layout, nColumnsVersion);
    ++m_nRows;
    // As in AddLines, the mode counts as it is after a possible widening.
    if (m_nMode == TEXT_ROWS_DIRECT) {
        WriteRow(m_template, row, *m_pOutput);
        return;
    }
    m_template.AppendRow(row, m_block);
    ++m_nBlockRows;
    if (m_block.size() >= std::min(kBlockBytes, m_pSpool->GetBufferSize())) {
        HandBlockOver();
    }
}

void CTextRows::Add(const CExportRow& row, const std::vector<std::string>& columnNames,
                    const CExportRowLayout& layout, std::uint64_t nColumnsVersion) {
    AddRow(row, columnNames, layout, nColumnsVersion);
}

void CTextRows::Add(const CPlainRow& row, const std::vector<std::string>& columnNames,
                    const CExportRowLayout& layout, std::uint64_t nColumnsVersion) {
    AddRow(row, columnNames, layout, nColumnsVersion);
}

std::uint64_t CTextRows::GetPendingBytes() const {
    return m_nMode == TEXT_ROWS_SPOOLED ? m_pSpool->GetByteCount() + m_block.size() : 0;
}

void CTextRows::EndRows(const std::vector<std::string>& columnNames, const CExportRowLayout& layout,
                        std::uint64_t nColumnsVersion) {
    // The last row may have widened the list.
    FollowColumns(columnNames, layout, nColumnsVersion);
    if (m_nMode == TEXT_ROWS_SPOOLED) {
        HandBlockOver();
    }
}

void CTextRows::Finish(const std::vector<std::string>& columnNames, const CExportRow* pLastRow,
                       CTextOutputFile& output, std::atomic<std::uint64_t>* pWritten) {
    // EndRows leaves the final list in m_columnNames and no rows in the block; rows still in it
    // would be missing from the output.
    if (columnNames != m_columnNames || m_nBlockRows != 0) {
        throw std::logic_error("the rows were not ended before they were written");
    }
    if (m_nMode == TEXT_ROWS_DIRECT) {
        if (pLastRow) {
            WriteRow(m_template, *pLastRow, output);
        }
        return;
    }
    output.WriteRaw(ColumnLine(columnNames));
    // The map of each earlier list to the final one, from the last backwards.
    const std::size_t nFinal = m_columnCounts.size() - 1;
    std::vector<CColumnMap> toFinal(nFinal);
    // With three lists nFinal is 2: toFinal[1] is the map from list 1 to 2, and toFinal[0] joins
    // the map from 0 to 1 with it. With a single list the loop does not run. The last map is moved
    // out, not copied.
    for (std::size_t nList = nFinal; nList-- > 0;) {
        toFinal[nList] = nList + 1 == nFinal
                             ? std::move(m_mapsFromPrevious[nFinal])
                             : ComposeColumnMaps(m_mapsFromPrevious[nList + 1], toFinal[nList + 1]);
    }

    m_pSpool->Rewind(true);
    std::string chunk;
    // Lines of an earlier list not yet rewritten (a block moved from the file need not end
    // with a line), and the list they belong to.
    std::string strCarried;
    std::uint32_t nCarriedList = 0;
    std::string strRewritten;
    while (m_pSpool->NextChunk(chunk, kChunkBytes)) {
        const char* p = chunk.data();
        const char* pEnd = p + chunk.size();
        while (p < pEnd) {
            std::uint32_t nLength = 0;
            std::uint32_t nList = 0;
            // Entries are expected whole within a chunk, each with a 4-byte length and a 4-byte
            // list number before its lines.
            if (pEnd - p < 8) {
                Damaged();
            }
            std::memcpy(&nLength, p, 4);
            std::memcpy(&nList, p + 4, 4);
            // A length below 4 would wrap nLength - 4, one past the chunk would read beyond it,
            // and a list above nFinal has no count or map. Half a line cannot go on under another
            // list.
            if (nLength < 4 || static_cast<std::size_t>(pEnd - p - 4) < nLength || nList > nFinal ||
                (!strCarried.empty() && nList != nCarriedList)) {
                Damaged();
            }
            // The length counts the list number but not itself: at 104 there are 100 bytes of
            // lines, and the next entry starts 108 bytes on.
            const std::string_view lines(p + 8, nLength - 4);
            p += 4 + nLength;
            // Nothing is carried here: text is carried for earlier lists alone, and leftovers
            // before a change of list have thrown above.
            if (nList == nFinal) {
                output.WriteRaw(lines);
                continue;
            }
            strCarried.append(lines);
            nCarriedList = nList;
            strRewritten.clear();
            // The lines rewritten are erased and an unfinished one waits for the next entry: of a
            // 4-byte line and 2 bytes of another, the 2 bytes stay.
            strCarried.erase(0, RemapWholeLines(strCarried, m_columnCounts[nList], toFinal[nList],
                                                strRewritten));
            output.WriteRaw(strRewritten);
        }
        if (pWritten) {
            // Relaxed is enough for a progress count that orders no other data. The size includes
            // lengths and list numbers.
            pWritten->fetch_add(chunk.size(), std::memory_order_relaxed);
        }
    }
    // The last line of an earlier list never got its end.
    if (!strCarried.empty()) {
        Damaged();
    }
    if (pLastRow) {
        WriteRow(m_template, *pLastRow, output);
    }
}
