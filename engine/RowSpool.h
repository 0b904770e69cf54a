// Finished rows of the output table, kept in a compact form until the body is written.
//
// A row never changes once a later row has been started, but the column list can still
// widen until the end of the conversion, so rows are written only then. They are encoded
// (only the cells that hold something) into memory buffers that go to an unnamed temporary
// file in the output folder, written on a thread of its own, so that memory stays bounded
// whatever the size of the log. If the temporary file cannot be created or written, the rows
// stay in memory instead, up to a bound: past it the spool is full, and the conversion ends
// with errors and writes the rows it has. Nothing held is lost; when memory itself runs out,
// the rows from there on are dropped, and reading back gives the rows before them and then
// fails.
//
// The last reading back (the body being written) gives the temporary file's disk space back
// as it goes, so that the disk need not hold the rows and the CSV at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ExportRow.h"
#include "engine/SpillWriter.h"

// A decoded row: for each cell its value and its sub-cell values. Filling it clears only
// the cells that the previous row touched.
class CRowView {
  public:
    void Reset(std::size_t nCells);
    void SetFromRow(const CExportRow& row);

    std::string_view GetValue(std::size_t nCell) const { return m_values[nCell]; }
    std::uint32_t GetSubCellCount(std::size_t nCell) const { return m_subCounts[nCell]; }
    // Sub-cell i (0-based) of the cell.
    std::string_view GetSubCell(std::size_t nCell, std::uint32_t i) const {
        return m_subValues[m_subStarts[nCell] + i];
    }
    // The row's raw reference value, when a message started it.
    bool HasReference() const { return m_bReference; }
    std::uint32_t GetReference() const { return m_nReference; }

  private:
    friend class CRowSpool;
    void Touch(std::size_t nCell) { m_touched.push_back(static_cast<std::uint32_t>(nCell)); }

    std::vector<std::string_view> m_values;
    std::vector<std::uint32_t> m_subCounts;
    std::vector<std::uint32_t> m_subStarts;
    std::vector<std::string_view> m_subValues;
    std::vector<std::uint32_t> m_touched;
    std::uint32_t m_nReference = 0;
    bool m_bReference = false;
};

class CRowSpool {
  public:
    // Rows that the temporary file could not take are kept in memory up to this size.
    static constexpr std::uint64_t kDefaultMemoryBound = 64u << 20;

    // Rows are handed to the temporary file in buffers of nBufferSize bytes.
    explicit CRowSpool(std::size_t nBufferSize = 4u << 20,
                       std::uint64_t nMemoryBound = kDefaultMemoryBound);
    ~CRowSpool();
    CRowSpool(const CRowSpool&) = delete;
    CRowSpool& operator=(const CRowSpool&) = delete;

    // Where the temporary file goes when memory runs over (the output folder).
    void SetSpillFolder(const std::string& strFolder) { m_strSpillFolder = strFolder; }
    // The file operations of the temporary file (the system's unless a test says otherwise),
    // the bound of the rows kept in memory and the size of the buffers handed to the file;
    // they take effect at the first spill after the next Clear.
    void SetFileLayer(CSpillFileLayer& files) { m_pFiles = &files; }
    void SetMemoryBound(std::uint64_t nBytes) { m_nMemoryBound = nBytes; }
    void SetBufferSize(std::size_t nBytes) { m_nBufferSize = nBytes; }
    std::size_t GetBufferSize() const { return m_nBufferSize; }

    // Adds the row at the end. Throws (std::bad_alloc) only when it could not be added.
    void Append(const CExportRow& row);
    // Adds an entry of the owner's own (the lines of nRows rows, say) at the end, read back as
    // a row is: NextChunk gives it whole, after its 32-bit length. Throws as Append does.
    void AppendEntry(std::string_view bytes, std::uint64_t nRows);
    // True once rows can no longer be held (see above): the conversion should end.
    bool IsFull() const { return m_pSpill && m_pSpill->IsFull(); }
    std::uint64_t GetRowCount() const { return m_nRows; }
    // The size of the encoded rows.
    std::uint64_t GetByteCount() const { return m_nSubmittedBytes + m_memory.size(); }
    // Drops every row and the temporary file.
    void Clear();

    // Reads the rows back in order: Rewind, then NextRow (or NextChunk) until it returns
    // false. A failed read of the temporary file throws std::runtime_error, and so does the
    // end of the rows when some were dropped. With bLast, what is read is given back (disk
    // space and memory) as it goes, and the rows cannot be read again.
    void Rewind(bool bLast = false);
    bool NextRow(std::size_t nCells, CRowView& view);
    // Copies the next whole rows, at least nTarget bytes of them unless fewer are left, into
    // chunk (replacing its contents); false when no row is left. DecodeRow reads them.
    bool NextChunk(std::string& chunk, std::size_t nTarget);
    // Decodes the row that starts at p (as NextChunk copies rows) into the view and returns
    // the position after it. Throws std::runtime_error for a damaged row.
    static const char* DecodeRow(const char* p, const char* pEnd, std::size_t nCells,
                                 CRowView& view);

  private:
    // Hands the buffer to the temporary file once it is full.
    void HandOverIfFull();
    bool EnsureReadable(std::size_t nBytes);
    void ReadFromFile(std::size_t nBytes);
    // False at the end of the rows; throws when rows were dropped before it.
    bool EndOfRows() const;

    std::size_t m_nBufferSize;
    std::uint64_t m_nMemoryBound;
    CSpillFileLayer* m_pFiles = &CSpillFileLayer::System();
    std::string m_strSpillFolder;
    std::string m_memory;  // encoded rows not handed to the spill writer
    std::unique_ptr<CSpillWriter> m_pSpill;
    // Reading back: the file's bytes, then those the file did not take, then m_memory.
    bool m_bFinished = false;
    std::vector<std::string> m_kept;
    bool m_bRowsLost = false;
    bool m_bGivenBack = false;  // a last reading back has begun
    std::uint64_t m_nSubmittedBytes = 0;
    std::uint64_t m_nSpilledBytes = 0;  // in the file, once finished
    std::uint64_t m_nRows = 0;

    // Reading back.
    bool m_bLastReading = false;
    bool m_bReleaseWorks = true;
    std::uint64_t m_nReadFileOffset = 0;
    std::uint64_t m_nReleasedOffset = 0;
    std::size_t m_nReadKept = 0;  // the kept buffer being read, and the offset in it
    std::size_t m_nReadKeptOffset = 0;
    std::size_t m_nReadMemoryOffset = 0;
    std::string m_readBuffer;
    std::size_t m_nReadNext = 0;
};
