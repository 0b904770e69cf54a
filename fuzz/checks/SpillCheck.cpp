/*
 * Runs the row spool against an in-memory file and checks it with a plain copy of the appended
 * rows. The input first gives the spool's sizes, the fault plan, the way of reading and the row
 * count, then one shape byte per row as it is appended. The file layer takes its plan steps in the
 * order the spool calls it and sets a flag for faults that may change the outcome. After reading
 * back, those flags decide whether a full spool or a reading error is acceptable or a finding.
 */
#include "fuzz/checks/SpillCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/ExportRow.h"
#include "engine/RowSpool.h"
#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/FuzzBytes.h"

namespace {

// Tied to the shape byte, whose low four bits choose the cells with a value and whose high four
// bits set the text length; a fifth cell would share a bit with the length.
constexpr std::size_t kCells = 4;
constexpr std::size_t kMaxRows = 3000;
// Only compared in CheckFd; this layer makes no system call on it.
constexpr int kFd = 1000;

// The temporary file, in memory; each call does what the next step of the plan says (all
// goes well once the plan is used up).
class CPlannedSpillFile : public CSpillFileLayer {
  public:
    explicit CPlannedSpillFile(std::vector<std::uint8_t> plan) : m_plan(std::move(plan)) {}

    int Create(const std::string&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A refused creation counts as a write failure, since it too may leave the spool full.
        if (NextStep() % 16 == 15) {
            m_bWriteFailed = true;
            errno = EACCES;
            return -1;
        }
        return kFd;
    }
    ssize_t WriteAt(int nFd, const char* pData, std::size_t nSize,
                    std::uint64_t nOffset) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckFd(nFd);
        const std::uint8_t nStep = NextStep();
        switch (nStep % 8) {
            case 3:  // a short write
                // Writes between 1 and nSize bytes, so nSize must not be 0. Step 35 is case 3 and
                // 35 / 8 = 4: of 100 bytes 5 are written, of 3 bytes 1 + 4 % 3 = 2.
                nSize = 1 + (nStep / 8) % nSize;
                break;
            // No flag is set, here or for a short write: the spool has to carry on, and if it
            // turns full over this alone, RunSpill reports it.
            case 4:
                errno = EINTR;
                return -1;
            case 5:
                m_bWriteFailed = true;
                errno = ENOSPC;
                return -1;
            case 6:
                m_bWriteFailed = true;
                errno = EIO;
                return -1;
            case 7:
                m_bWriteFailed = true;
                return 0;
            default:
                break;
        }
        // A write past the end fills the gap with zeros, as a real file would.
        if (m_file.size() < nOffset + nSize) {
            m_file.resize(nOffset + nSize, '\0');
        }
        std::memcpy(m_file.data() + nOffset, pData, nSize);
        return static_cast<ssize_t>(nSize);
    }
    ssize_t ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckFd(nFd);
        const std::uint8_t nStep = NextStep();
        // Taken modulo 16, not 8, so a smaller share of step values disturbs a read than a write.
        // Step 45 is case 13 and 45 / 16 = 2, so a read of 100 bytes gives at most 3.
        switch (nStep % 16) {
            case 13:  // a short read
                nSize = 1 + (nStep / 16) % nSize;
                break;
            case 14:
                errno = EINTR;
                return -1;
            case 15:
                m_bReadFailed = true;
                errno = EIO;
                return -1;
            default:
                break;
        }
        // The end of the file, as pread tells it; returning here also keeps the subtraction below
        // from wrapping.
        if (nOffset >= m_file.size()) {
            return 0;
        }
        nSize = std::min<std::size_t>(nSize, m_file.size() - nOffset);
        std::memcpy(pData, m_file.data() + nOffset, nSize);
        return static_cast<ssize_t>(nSize);
    }
    // Given back: the bytes read as zeros from now on, so that reading them again shows.
    bool Release(int nFd, std::uint64_t nOffset, std::uint64_t nLength) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckFd(nFd);
        // A refusal sets no flag, so it excuses neither an error nor a missing row.
        if (NextStep() % 8 == 7) {
            return false;  // a file system that cannot
        }
        // The file keeps its size, and a range running past the end is cut there.
        if (nOffset < m_file.size()) {
            std::fill_n(m_file.begin() + static_cast<std::ptrdiff_t>(nOffset),
                        std::min<std::uint64_t>(nLength, m_file.size() - nOffset), '\0');
        }
        return true;
    }
    void Close(int nFd) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckFd(nFd);
    }
    void Keep(std::size_t) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (NextStep() % 8 == 7) {
            m_bKeepFailed = true;
            throw std::bad_alloc();
        }
    }

    bool WriteFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bWriteFailed;
    }
    bool ReadFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bReadFailed;
    }
    bool KeepFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bKeepFailed;
    }
    // A call on a descriptor this layer never gave out is a finding, told when the run ends.
    const std::string& GetMisuse() const { return m_strMisuse; }

  private:
    // The caller must hold m_mutex. Past the plan's end it gives 0, which the callers treat as
    // success.
    std::uint8_t NextStep() { return m_nNext < m_plan.size() ? m_plan[m_nNext++] : 0; }
    // Keeps the first wrong descriptor only and lets the call go on; RunSpill reports it at the
    // end.
    void CheckFd(int nFd) {
        if (nFd != kFd && m_strMisuse.empty()) {
            m_strMisuse = "a call on the descriptor " + std::to_string(nFd);
        }
    }

    std::mutex m_mutex;
    std::vector<std::uint8_t> m_plan;
    std::size_t m_nNext = 0;
    std::string m_file;
    bool m_bWriteFailed = false;
    bool m_bReadFailed = false;
    bool m_bKeepFailed = false;
    std::string m_strMisuse;
};

// A row as appended: each cell's value and sub-cell values.
struct CPlainRow {
    // An empty text means the cell is never set.
    std::string values[kCells];
    std::vector<std::string> subCells;  // of the last cell
};

// Row i's shape comes from one input byte; its texts from i, so that rows differ.
CPlainRow MakePlainRow(std::uint8_t nShape, std::size_t i) {
    // Shape 0xA5 with i = 12 sets cells 0 and 2. The high bits give 10 * 5 = 50, so cell 0 is "12"
    // and 50 times 'a', cell 2 is "12" and 52 times 'c'. Bit 7 adds 1 + 12 % 3 = 1 sub-cell,
    // "s84".
    CPlainRow row;
    for (std::size_t nCell = 0; nCell < kCells; ++nCell) {
        if (nShape & (1u << nCell)) {
            const std::size_t nLength = (nShape >> 4) * 5 + nCell;
            row.values[nCell] = std::to_string(i) + std::string(nLength, static_cast<char>('a' + nCell));
            // Only row 0 starts with '0', so its values begin with a zero byte and are lost if a
            // text is taken to end there.
            row.values[nCell][0] = row.values[nCell][0] == '0' ? '\0' : row.values[nCell][0];
        }
    }
    if (nShape & 0x80) {
        for (std::size_t k = 0; k < 1 + i % 3; ++k) {
            row.subCells.push_back("s" + std::to_string(i * 7 + k));
        }
    }
    return row;
}

void FillExportRow(const CPlainRow& plain, CExportRow& row) {
    // The same row object serves all appends, so the cells of the row before must go first.
    row.Reset(kCells);
    for (std::uint32_t nCell = 0; nCell < kCells; ++nCell) {
        if (!plain.values[nCell].empty()) {
            row.SetValue(nCell, plain.values[nCell]);
        }
    }
    if (!plain.subCells.empty()) {
        // With shape 0x80 the last cell has sub-cells but no value, so SetValue has not touched
        // it.
        row.MarkUsed(kCells - 1);
        for (const std::string& strSub : plain.subCells) {
            row.m_cells[kCells - 1].AppendSubCell(strSub);
        }
    }
}

void Compare(const CRowView& view, const CPlainRow& row, std::size_t i) {
    for (std::size_t nCell = 0; nCell < kCells; ++nCell) {
        if (view.GetValue(nCell) != row.values[nCell]) {
            Fail("row " + std::to_string(i) + " cell " + std::to_string(nCell) + " reads back \"" +
                 Printable(std::string(view.GetValue(nCell))) + "\", appended \"" +
                 Printable(row.values[nCell]) + "\"");
        }
    }
    const std::uint32_t nSubs = view.GetSubCellCount(kCells - 1);
    // Must precede the loop, which indexes the appended sub-cells by the count read back; Fail
    // does not return.
    if (nSubs != row.subCells.size()) {
        Fail("row " + std::to_string(i) + " reads back " + std::to_string(nSubs) +
             " sub-cells, appended " + std::to_string(row.subCells.size()));
    }
    for (std::uint32_t k = 0; k < nSubs; ++k) {
        if (view.GetSubCell(kCells - 1, k) != row.subCells[k]) {
            Fail("row " + std::to_string(i) + " sub-cell " + std::to_string(k) + " differs");
        }
    }
}

void RunSpill(CFuzzBytes& bytes) {
    // From 16 to 2056 bytes, so a single row can be larger than the buffer.
    const std::size_t nBufferSize = 16 + bytes.TakeByte() * 8u;
    const std::uint8_t nBound = bytes.TakeByte();
    const std::uint64_t nMemoryBound =
        nBound == 0 ? CRowSpool::kDefaultMemoryBound : std::uint64_t{nBound} * 64;
    std::vector<std::uint8_t> plan(bytes.TakeBelow(64));
    for (std::uint8_t& nStep : plan) {
        nStep = bytes.TakeByte();
    }
    const std::uint8_t nReading = bytes.TakeByte();
    // Bit 0 chooses a last reading, bit 1 chunks, and the rest the chunk target: 11 sets both and
    // gives 1 + 2 * 37 = 75.
    const bool bLast = nReading & 1;
    const bool bChunks = nReading & 2;
    const std::size_t nChunkTarget = 1 + (nReading >> 2) * 37u;
    const std::size_t nRows = std::min(kMaxRows, bytes.TakeByte() * 16u + bytes.TakeBelow(16));

    // Declared outside the block below so that it outlives the spool, which calls it.
    CPlannedSpillFile file(std::move(plan));
    std::vector<CPlainRow> rows;
    {
        CRowSpool spool(nBufferSize, nMemoryBound);
        spool.SetFileLayer(file);
        spool.SetSpillFolder("/spill");
        CExportRow row;
        for (std::size_t i = 0; i < nRows && !spool.IsFull(); ++i) {
            // Stored before Append, so the row that makes the spool full is expected in the count
            // and when reading back.
            rows.push_back(MakePlainRow(bytes.TakeByte(), i));
            FillExportRow(rows.back(), row);
            spool.Append(row);
        }
        // Checked one way only: a fault need not leave the spool full.
        if (spool.IsFull() && !file.WriteFailed() && !file.KeepFailed()) {
            Fail("the spool is full though the file took every write");
        }
        if (spool.GetRowCount() != rows.size()) {
            Fail("the spool counts " + std::to_string(spool.GetRowCount()) + " rows of " +
                 std::to_string(rows.size()));
        }

        std::size_t nRead = 0;
        std::string strError;
        CRowView view;
        try {
            spool.Rewind(bLast);
            if (bChunks) {
                std::string chunk;
                while (spool.NextChunk(chunk, nChunkTarget)) {
                    const char* p = chunk.data();
                    const char* pEnd = p + chunk.size();
                    while (p < pEnd) {
                        // Gives the start of the next row, so a chunk must hold whole rows for p
                        // to end at pEnd.
                        p = CRowSpool::DecodeRow(p, pEnd, kCells, view);
                        if (nRead >= rows.size()) {
                            Fail("more rows read back than appended");
                        }
                        Compare(view, rows[nRead], nRead);
                        ++nRead;
                    }
                }
            } else {
                while (spool.NextRow(kCells, view)) {
                    if (nRead >= rows.size()) {
                        Fail("more rows read back than appended");
                    }
                    Compare(view, rows[nRead], nRead);
                    ++nRead;
                }
            }
        } catch (const std::runtime_error& error) {
            // Findings from Fail arrive here too and are passed on, or they would be taken for the
            // spool's own reading error.
            if (dynamic_cast<const CCheckFailure*>(&error)) {
                throw;
            }
            strError = error.what();
        }
        if (strError.empty() && nRead != rows.size()) {
            Fail(std::to_string(nRead) + " of " + std::to_string(rows.size()) +
                 " rows read back, without an error");
        }
        // A failed write is no excuse here: the rows accepted up to then must still be readable.
        if (!strError.empty() && !file.ReadFailed() && !file.KeepFailed()) {
            Fail("reading back failed with no fault to cause it: " + strError);
        }
        if (file.KeepFailed() && strError.empty()) {
            Fail("rows could not be kept, yet reading back ended without an error");
        }
    }
    // Looked at once the spool is destroyed, so calls made during its destruction count and none
    // can still be running; GetMisuse takes no lock.
    if (!file.GetMisuse().empty()) {
        Fail(file.GetMisuse());
    }
}

}  // namespace

std::string CheckSpill(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        CFuzzBytes bytes(pData, nSize);
        RunSpill(bytes);
    });
}
