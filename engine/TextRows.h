// Finished rows written as their CSV lines as soon as they are finished, in one pass: a row
// before the current one never changes again, and a template (engine/RowTemplate.h) writes
// its line under the column list of that moment.
//
// Directly: the column line is written first and every line goes straight into the CSV file.
// The list can still widen when a selected parameter gives several values (only formatting
// functions do); widenings are rare and come early, so then the lines written so far are
// read back, the file is cut back to before the column line, and the new column line and the
// lines rewritten for the new list (engine/ColumnRemap.h) follow. Once more has been written
// than is worth rewriting, the lines move to the row spool (its temporary file) instead, and
// the rest of the job is spooled.
//
// Spooled (for an output that is not a regular file, a pipe say, which cannot be cut back
// and is given the whole body after the log has been read): the
// lines go to the spool in blocks, each marked with the column list it was written under; at
// the end the column line is written, then the blocks of the final list as they are, and
// those written under an earlier list rewritten for the final one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ColumnRemap.h"
#include "engine/ExportRow.h"
#include "engine/RowSpool.h"
#include "engine/RowTemplate.h"
#include "platform/TextOutputFile.h"

class CTextRows {
  public:
    enum Mode {
        TEXT_ROWS_OFF,      // rows go to the spool encoded (any other sink, or a layout that
                            // a template cannot write)
        TEXT_ROWS_DIRECT,   // lines straight into the CSV file
        TEXT_ROWS_SPOOLED,  // lines into the spool, marked with their column list
    };

    // Lines written straight into the file are rewritten at a widening up to this size.
    static constexpr std::uint64_t kDefaultRewriteBytes = 4 << 20;

    // The mode for a job writing the CSV file with this layout into that output.
    static Mode ChooseMode(const CExportRowLayout& layout, const CTextOutputFile& output);

    // Starts the rows of a job under the first column list. Direct: the column line is
    // written into the output now, and the rows after it as they are finished.
    void Start(Mode nMode, const std::vector<std::string>& columnNames,
               const CExportRowLayout& layout, std::uint64_t nColumnsVersion,
               CTextOutputFile& output, CRowSpool& spool);
    // Back to off, everything dropped.
    void Clear();
    bool IsOn() const { return m_nMode != TEXT_ROWS_OFF; }
    Mode GetMode() const { return m_nMode; }
    // How much written straight into the file a widening rewrites in place.
    void SetRewriteBytes(std::uint64_t nBytes) { m_nRewriteBytes = nBytes; }

    // Writes a finished row under the current column list (nColumnsVersion says whether it
    // may have changed since the last row). Throws std::runtime_error when lines written
    // cannot be read back or the file cannot be cut back.
    void Add(const CExportRow& row, const std::vector<std::string>& columnNames,
             const CExportRowLayout& layout, std::uint64_t nColumnsVersion);
    // The same for a plain row (engine/PlainRow.h): the line its cells would give.
    void Add(const CPlainRow& row, const std::vector<std::string>& columnNames,
             const CExportRowLayout& layout, std::uint64_t nColumnsVersion);
    // Writes the lines of nRows finished rows that a worker wrote under the current column
    // list (nColumnsVersion), after the rows added so far.
    void AddLines(std::string_view lines, std::uint64_t nRows,
                  const std::vector<std::string>& columnNames, const CExportRowLayout& layout,
                  std::uint64_t nColumnsVersion);
    // The finished rows so far.
    std::uint64_t GetRowCount() const { return m_nRows; }
    // The bytes still to be written at the end (the spool's), for the progress of the end.
    std::uint64_t GetPendingBytes() const;

    // The rows are all added (the last row aside): takes the final column list into account
    // (which may move lines to the spool) and hands the last block to the spool, before the
    // spool is read. Throws as Add does.
    void EndRows(const std::vector<std::string>& columnNames, const CExportRowLayout& layout,
                 std::uint64_t nColumnsVersion);
    // Writes what is left (the column line and the spooled lines unless they went straight
    // to the file) and the last row, under the final column list (that of EndRows). pWritten
    // counts the spooled bytes written. Throws what reading the spool throws.
    void Finish(const std::vector<std::string>& columnNames, const CExportRow* pLastRow,
                CTextOutputFile& output, std::atomic<std::uint64_t>* pWritten);

  private:
    // Add, for either kind of row.
    template <typename TRow>
    void AddRow(const TRow& row, const std::vector<std::string>& columnNames,
                const CExportRowLayout& layout, std::uint64_t nColumnsVersion);
    // Takes a change of the column list into account.
    void FollowColumns(const std::vector<std::string>& columnNames, const CExportRowLayout& layout,
                       std::uint64_t nColumnsVersion) {
        if (nColumnsVersion != m_nColumnsVersion) {
            FollowNewColumns(columnNames, layout, nColumnsVersion);
        }
    }
    void FollowNewColumns(const std::vector<std::string>& columnNames,
                          const CExportRowLayout& layout, std::uint64_t nColumnsVersion);
    // The list has become columnNames: rewrite, move to the spool, or start a new block.
    void Widen(const std::vector<std::string>& columnNames, const CExportRowLayout& layout);
    void RewriteWritten(const CColumnMap& map, std::size_t nOldColumns,
                        const std::vector<std::string>& columnNames, std::uint64_t nEnd);
    void MoveWrittenToSpool(std::uint64_t nEnd);
    void ReadWritten(std::uint64_t nOffset, std::size_t nBytes, char* pOut) const;
    void StartBlock();
    void HandBlockOver();

    Mode m_nMode = TEXT_ROWS_OFF;
    std::uint64_t m_nRewriteBytes = kDefaultRewriteBytes;
    CRowTemplate m_template;
    CTextOutputFile* m_pOutput = nullptr;
    CRowSpool* m_pSpool = nullptr;
    std::uint64_t m_nColumnsVersion = 0;
    std::uint64_t m_nRows = 0;
    // The current column list.
    std::vector<std::string> m_columnNames;
    // Direct: where the column line starts in the file, and where the lines after it start.
    std::uint64_t m_nColumnLineOffset = 0;
    bool m_bCanCutBack = false;
    std::uint64_t m_nLinesOffset = 0;
    // Spooled: for each list so far its number of columns and the map from the one before
    // it (none for the first); the block being filled (its list's number, then lines) and
    // its rows.
    std::vector<std::size_t> m_columnCounts;
    std::vector<CColumnMap> m_mapsFromPrevious;
    std::string m_block;
    std::uint64_t m_nBlockRows = 0;
};
