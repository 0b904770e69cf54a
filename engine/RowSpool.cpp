/*
 * Keeps encoded rows in the order they were added and reads them back, once or several times. Rows
 * collect in m_memory, and each time it reaches the buffer size it is handed to a spill writer.
 * Rewind ends the adding and must come before reading; NextRow and NextChunk then draw on the
 * file, the buffers the writer kept and what is left in m_memory, in that order, all through
 * m_readBuffer. Each entry carries its length in front, so entries can be found and copied without
 * being decoded.
 */
#include "engine/RowSpool.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// The least a refill asks for, unless its source has less left; a longer entry raises it to its
// own size.
constexpr std::size_t kReadChunk = 1 << 20;

// Seven bits to a byte, lowest first, with the top bit set on every byte but the last: 300 becomes
// 0xAC 0x02, and a value below 128 takes one byte.
inline void PutVarint(std::string& out, std::uint64_t nValue) {
    if (nValue < 0x80) {
        out.push_back(static_cast<char>(nValue));
        return;
    }
    while (nValue >= 0x80) {
        out.push_back(static_cast<char>((nValue & 0x7F) | 0x80));
        nValue >>= 7;
    }
    out.push_back(static_cast<char>(nValue));
}

// Reads a varint at p (below pEnd); false when it is cut short or too long.
inline bool GetVarint(const char*& p, const char* pEnd, std::uint64_t& nValue) {
    if (p < pEnd && !(static_cast<unsigned char>(*p) & 0x80)) {
        nValue = static_cast<unsigned char>(*p++);
        return true;
    }
    nValue = 0;
    // The shift runs from 0 to 63, so at most ten bytes are read before a number without a last
    // byte is refused.
    for (unsigned nShift = 0; p < pEnd && nShift < 64; nShift += 7) {
        unsigned char b = static_cast<unsigned char>(*p++);
        nValue |= static_cast<std::uint64_t>(b & 0x7F) << nShift;
        if (!(b & 0x80)) {
            return true;
        }
    }
    return false;
}

inline void PutText(std::string& out, std::string_view text) {
    PutVarint(out, text.size());
    out.append(text);
}

}  // namespace

// With an unchanged cell count only the cells touched by the previous row are emptied, so the cost
// follows the cells used and not the width of the row. Their m_subStarts stay stale, which is
// harmless while the count beside them is 0.
void CRowView::Reset(std::size_t nCells) {
    if (m_values.size() != nCells) {
        m_values.assign(nCells, std::string_view());
        m_subCounts.assign(nCells, 0);
        m_subStarts.assign(nCells, 0);
    } else {
        for (std::uint32_t nCell : m_touched) {
            m_values[nCell] = std::string_view();
            m_subCounts[nCell] = 0;
        }
    }
    m_touched.clear();
    m_subValues.clear();
    m_bReference = false;
    m_nReference = 0;
}

// The values are views into the row's own cells, so the row must stay alive and unchanged while
// this view is read.
void CRowView::SetFromRow(const CExportRow& row) {
    Reset(row.m_cells.size());
    m_bReference = row.HasReference();
    m_nReference = row.GetReference();
    for (std::uint32_t nCell : row.GetUsedCells()) {
        const CExportCell& cell = row.m_cells[nCell];
        Touch(nCell);
        m_values[nCell] = cell.m_strValue;
        // The sub-values of all cells share one list, each cell having a start and a count in it:
        // if the first two cells have 3 and 2 sub-cells, they start at 0 and 3.
        m_subStarts[nCell] = static_cast<std::uint32_t>(m_subValues.size());
        m_subCounts[nCell] = cell.GetSubCellCount();
        for (std::uint32_t i = 0; i < cell.GetSubCellCount(); ++i) {
            m_subValues.emplace_back(cell.GetSubCell(i));
        }
    }
}

CRowSpool::CRowSpool(std::size_t nBufferSize, std::uint64_t nMemoryBound)
    : m_nBufferSize(nBufferSize), m_nMemoryBound(nMemoryBound) {}

CRowSpool::~CRowSpool() {
    Clear();
}

// Makes the spool ready to be filled again. The spill folder, the file layer and m_bReleaseWorks
// are left as they are.
void CRowSpool::Clear() {
    m_pSpill.reset();
    m_bFinished = false;
    m_kept.clear();
    m_bRowsLost = false;
    m_bGivenBack = false;
    m_memory.clear();
    m_nSubmittedBytes = 0;
    m_nSpilledBytes = 0;
    m_nRows = 0;
    m_readBuffer.clear();
    m_nReadNext = 0;
    m_bLastReading = false;
    m_nReadFileOffset = 0;
    m_nReleasedOffset = 0;
    m_nReadKept = 0;
    m_nReadKeptOffset = 0;
    m_nReadMemoryOffset = 0;
}

void CRowSpool::Append(const CExportRow& row) {
    // A row: the length of its entry (32 bits), its raw reference value plus one (0: none),
    // the number of cells that hold something, then for each of them its position, its
    // number of sub-cells, its value and the values of its sub-cells.
    // A row that cannot be encoded whole (no memory) is not added at all.
    const std::size_t nStart = m_memory.size();
    try {
        m_memory.append(4, '\0');
        // The sum is made in 64 bits: a reference of 0xFFFFFFFF would otherwise wrap to 0 and read
        // back as none.
        PutVarint(m_memory, row.HasReference() ? std::uint64_t{row.GetReference()} + 1 : 0);
        // The count is written before the cells, so they are gone through twice; both loops must
        // pass over the same free cells, or the entry would not decode.
        std::uint64_t nUsed = 0;
        for (std::uint32_t nCell : row.GetUsedCells()) {
            nUsed += row.m_cells[nCell].IsFree() ? 0 : 1;
        }
        PutVarint(m_memory, nUsed);
        for (std::uint32_t nCell : row.GetUsedCells()) {
            const CExportCell& cell = row.m_cells[nCell];
            if (cell.IsFree()) {
                continue;
            }
            PutVarint(m_memory, nCell);
            PutVarint(m_memory, cell.GetSubCellCount());
            // A cell with sub-cells can still have a value of its own: the reference cell,
            // when a parameter shares its name and group.
            PutText(m_memory, cell.m_strValue);
            for (std::uint32_t i = 0; i < cell.GetSubCellCount(); ++i) {
                PutText(m_memory, cell.GetSubCell(i));
            }
        }
    } catch (...) {
        m_memory.resize(nStart);
        throw;
    }
    // The length leaves out its own four bytes. A row with reference 7 whose only filled cell is
    // 3, holding "ab", has the body 8, 1, 3, 0, 2, 'a', 'b': nLength is 7 and the entry takes 11
    // bytes.
    const std::uint32_t nLength = static_cast<std::uint32_t>(m_memory.size() - nStart - 4);
    std::memcpy(m_memory.data() + nStart, &nLength, 4);
    ++m_nRows;
    HandOverIfFull();
}

// Adds ready-made bytes as one entry that counts as nRows rows. DecodeRow can read it only if the
// bytes follow the layout Append writes after the length.
void CRowSpool::AppendEntry(std::string_view bytes, std::uint64_t nRows) {
    if (m_bFinished) {
        throw std::logic_error("rows added to the spool after it was read back");
    }
    const std::uint32_t nLength = static_cast<std::uint32_t>(bytes.size());
    const std::size_t nStart = m_memory.size();
    try {
        m_memory.append(reinterpret_cast<const char*>(&nLength), 4);
        m_memory.append(bytes);
    } catch (...) {
        m_memory.resize(nStart);
        throw;
    }
    m_nRows += nRows;
    HandOverIfFull();
}

void CRowSpool::HandOverIfFull() {
    if (m_memory.size() >= m_nBufferSize && !m_bFinished) {
        // The row is added; a hand-over that finds no memory leaves the rows here, to be
        // handed over with the next.
        try {
            // The writer is made at the first full buffer, so rows that stay below the buffer size
            // need none.
            if (!m_pSpill) {
                m_pSpill =
                    std::make_unique<CSpillWriter>(m_strSpillFolder, *m_pFiles, m_nMemoryBound);
            }
            // Taken before the call, because Submit is given m_memory itself and the sum must not
            // depend on what it leaves there.
            const std::size_t nSize = m_memory.size();
            m_pSpill->Submit(m_memory);
            m_nSubmittedBytes += nSize;
        } catch (const std::bad_alloc&) {
        }
    }
}

// Starts reading from the first row. It may be called repeatedly until bLast is true; that reading
// gives back file space and kept buffers as it goes, so a further call throws.
void CRowSpool::Rewind(bool bLast) {
    if (m_bGivenBack) {
        throw std::logic_error("the converted rows were given back as they were read");
    }
    if (!m_bFinished && m_pSpill) {
        // Done at the first Rewind only. From here m_nSpilledBytes bounds what is read from the
        // file, and m_kept holds the buffers to be read after it.
        m_nSpilledBytes = m_pSpill->Finish(m_kept);
        if (m_pSpill->HasLostRows()) {
            // The rows still here came after those that were dropped.
            m_bRowsLost = true;
            m_memory.clear();
        }
    }
    m_bFinished = true;
    m_bLastReading = bLast;
    m_bGivenBack = bLast;
    m_readBuffer.clear();
    m_nReadNext = 0;
    m_nReadFileOffset = 0;
    m_nReleasedOffset = 0;
    m_nReadKept = 0;
    m_nReadKeptOffset = 0;
    m_nReadMemoryOffset = 0;
}

// Reached once the readable rows have all been given out, so a caller gets every row before the
// loss and then the exception, in place of the false that means a complete end.
bool CRowSpool::EndOfRows() const {
    if (m_bRowsLost) {
        throw std::runtime_error(
            "not every converted row could be kept (the temporary file failed and memory ran "
            "out): only the rows before them are written");
    }
    return false;
}

void CRowSpool::ReadFromFile(std::size_t nBytes) {
    CSpillFileLayer& files = m_pSpill->GetFileLayer();
    // The minimum is taken in 64 bits and ends at the spilled bytes: a need of 4 bytes with 3 MiB
    // left asks for 1 MiB, with 10 bytes left for 10.
    std::size_t nWant = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max(kReadChunk, nBytes), m_nSpilledBytes - m_nReadFileOffset));
    std::size_t nOld = m_readBuffer.size();
    m_readBuffer.resize(nOld + nWant);
    ssize_t n = 0;
    do {
        n = files.ReadAt(m_pSpill->GetFd(), m_readBuffer.data() + nOld, nWant, m_nReadFileOffset);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        // Saved before other calls can change errno.
        const int nErrno = errno;
        m_readBuffer.resize(nOld);
        throw std::runtime_error(std::string("cannot read back the converted rows: ") +
                                 (n < 0 ? std::strerror(nErrno) : "file cut short"));
    }
    // A read may return less than was asked; the buffer is cut to what came, and EnsureReadable
    // calls again if that is too little.
    m_readBuffer.resize(nOld + static_cast<std::size_t>(n));
    m_nReadFileOffset += static_cast<std::uint64_t>(n);
    // What is in memory now need not stay on the disk.
    if (m_bLastReading && m_bReleaseWorks) {
        // After one refusal no further release is tried, and reading goes on without it.
        m_bReleaseWorks = files.Release(m_pSpill->GetFd(), m_nReleasedOffset,
                                        m_nReadFileOffset - m_nReleasedOffset);
        m_nReleasedOffset = m_nReadFileOffset;
    }
}

// Makes nBytes available from m_nReadNext on, joining pieces from successive refills so that an
// entry is contiguous. On false the bytes that remain stay in the buffer, by which callers tell a
// proper end from an entry cut short.
bool CRowSpool::EnsureReadable(std::size_t nBytes) {
    // Bytes already read are dropped only when more are needed. This moves the rest, so pointers
    // and views into the buffer do not outlast a call.
    if (m_nReadNext > 0 && m_readBuffer.size() - m_nReadNext < nBytes) {
        m_readBuffer.erase(0, m_nReadNext);
        m_nReadNext = 0;
    }
    while (m_readBuffer.size() - m_nReadNext < nBytes) {
        if (m_nReadFileOffset < m_nSpilledBytes) {
            ReadFromFile(nBytes);
        } else if (m_nReadKept < m_kept.size()) {
            std::string& kept = m_kept[m_nReadKept];
            std::size_t nWant =
                std::min(std::max(kReadChunk, nBytes), kept.size() - m_nReadKeptOffset);
            m_readBuffer.append(kept, m_nReadKeptOffset, nWant);
            m_nReadKeptOffset += nWant;
            if (m_nReadKeptOffset == kept.size()) {
                if (m_bLastReading) {
                    // The swap gives the memory back, which clear() need not do; the empty string
                    // stays in the list so that the index still fits.
                    std::string().swap(kept);
                }
                ++m_nReadKept;
                m_nReadKeptOffset = 0;
            }
        } else if (m_nReadMemoryOffset < m_memory.size()) {
            std::size_t nWant =
                std::min(std::max(kReadChunk, nBytes), m_memory.size() - m_nReadMemoryOffset);
            m_readBuffer.append(m_memory, m_nReadMemoryOffset, nWant);
            m_nReadMemoryOffset += nWant;
        } else {
            return false;
        }
    }
    return true;
}

// The view's texts lie in m_readBuffer and hold only until the next read from the spool.
bool CRowSpool::NextRow(std::size_t nCells, CRowView& view) {
    if (!EnsureReadable(4)) {
        if (m_nReadNext != m_readBuffer.size()) {
            throw std::runtime_error("converted rows are cut short");
        }
        return EndOfRows();
    }
    std::uint32_t nLength = 0;
    std::memcpy(&nLength, m_readBuffer.data() + m_nReadNext, 4);
    if (!EnsureReadable(4 + static_cast<std::size_t>(nLength))) {
        throw std::runtime_error("converted rows are cut short");
    }
    // Taken only now, since the call for the whole entry may have moved the buffer.
    const char* p = m_readBuffer.data() + m_nReadNext;
    m_nReadNext += 4 + static_cast<std::size_t>(nLength);
    DecodeRow(p, p + 4 + nLength, nCells, view);
    return true;
}

// Gathers whole entries, lengths included, until the chunk reaches nTarget, which must be above 0.
// The last one may go past it: with entries of 40 bytes and a target of 100 the chunk gets three,
// 120 bytes.
bool CRowSpool::NextChunk(std::string& chunk, std::size_t nTarget) {
    chunk.clear();
    while (chunk.size() < nTarget) {
        if (!EnsureReadable(4)) {
            if (m_nReadNext != m_readBuffer.size()) {
                throw std::runtime_error("converted rows are cut short");
            }
            // Rows already gathered are returned first; the end, or the exception for lost rows,
            // comes with the next call.
            if (chunk.empty()) {
                return EndOfRows();
            }
            break;
        }
        // Take as many whole rows as the buffer holds, up to the target.
        const char* pStart = m_readBuffer.data() + m_nReadNext;
        const char* p = pStart;
        const char* pEnd = m_readBuffer.data() + m_readBuffer.size();
        std::size_t nWanted = 0;
        while (static_cast<std::size_t>(p - pStart) + chunk.size() < nTarget && pEnd - p >= 4) {
            std::uint32_t nLength = 0;
            std::memcpy(&nLength, p, 4);
            if (static_cast<std::size_t>(pEnd - p) < 4 + static_cast<std::size_t>(nLength)) {
                nWanted = 4 + static_cast<std::size_t>(nLength);
                break;
            }
            p += 4 + nLength;
        }
        if (p == pStart) {
            // The next row is not wholly in the buffer yet.
            if (!EnsureReadable(nWanted ? nWanted : 4)) {
                throw std::runtime_error("converted rows are cut short");
            }
            // The refill may have moved the buffer, so the pointers are taken afresh.
            continue;
        }
        chunk.append(pStart, static_cast<std::size_t>(p - pStart));
        m_nReadNext += static_cast<std::size_t>(p - pStart);
    }
    return !chunk.empty();
}

// Decodes the entry at p and returns the position after it, so a chunk can be walked entry by
// entry. The view's texts point into the caller's bytes, which must outlive it; after an exception
// the view may be partly filled.
const char* CRowSpool::DecodeRow(const char* p, const char* pEnd, std::size_t nCells,
                                 CRowView& view) {
    std::uint32_t nLength = 0;
    if (pEnd - p < 4) {
        throw std::runtime_error("converted rows are cut short");
    }
    std::memcpy(&nLength, p, 4);
    p += 4;
    if (static_cast<std::size_t>(pEnd - p) < nLength) {
        throw std::runtime_error("converted rows are cut short");
    }
    // Narrowed to this entry, so that a wrong length inside it cannot reach into the next one.
    pEnd = p + nLength;

    view.Reset(nCells);
    std::uint64_t nReference = 0;
    std::uint64_t nUsed = 0;
    bool bOk = GetVarint(p, pEnd, nReference) && nReference <= std::uint64_t{0xFFFFFFFF} + 1 &&
               GetVarint(p, pEnd, nUsed);
    if (bOk && nReference != 0) {
        view.m_bReference = true;
        view.m_nReference = static_cast<std::uint32_t>(nReference - 1);
    }
    for (std::uint64_t k = 0; bOk && k < nUsed; ++k) {
        std::uint64_t nCell = 0;
        std::uint64_t nSub = 0;
        // The position is checked before it is used as an index; it fails when nCells is smaller
        // than the row was written with.
        bOk = GetVarint(p, pEnd, nCell) && GetVarint(p, pEnd, nSub) && nCell < nCells;
        if (!bOk) {
            break;
        }
        view.Touch(static_cast<std::size_t>(nCell));
        view.m_subStarts[nCell] = static_cast<std::uint32_t>(view.m_subValues.size());
        view.m_subCounts[nCell] = static_cast<std::uint32_t>(nSub);
        // The cell's value, then its sub-cells' values.
        for (std::uint64_t i = 0; bOk && i <= nSub; ++i) {
            std::uint64_t nText = 0;
            bOk = GetVarint(p, pEnd, nText) && nText <= static_cast<std::uint64_t>(pEnd - p);
            if (!bOk) {
                break;
            }
            std::string_view text(p, static_cast<std::size_t>(nText));
            p += nText;
            if (i == 0) {
                view.m_values[nCell] = text;
            } else {
                view.m_subValues.push_back(text);
            }
        }
    }
    // Bytes left over count as damage too: a sound entry is used up exactly.
    if (!bOk || p != pEnd) {
        throw std::runtime_error("converted rows are damaged");
    }
    return pEnd;
}
