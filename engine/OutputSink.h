// Where the table of a conversion goes: a sink receives what the job knows at its start (the
// log information and the job description), the finished table at its end, and the outcome.
// The job's default sink is the CSV file (engine/sinks/CsvFileSink.h); an owner may set
// another instead (CConversionJob::SetOutputSink), and the loop hands its table the same way.
//
// Begin is called on the thread that starts the job, WriteTable and End on the worker thread;
// a sink that reports a failure ends the job with errors, and its text becomes the job's
// reason (for an owner's sink also CConversionJob::GetOutputSinkError).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ExportParam.h"
#include "engine/ColumnPlan.h"
#include "engine/ConversionResult.h"
#include "engine/RowSpool.h"
#include "engine/TextRows.h"
#include "logfile/LogCreationTime.h"

// What the job knows when it starts: the log and the description of the conversion.
struct COutputJobInfo {
    // The log's file name without its folder, and its full path.
    std::string strLogFileName;
    std::string strLogPath;
    // The log information (empty texts and a zero time when the log has none).
    std::string strHeaderText;
    std::string strUeVersion;
    CLogSystemTime creationTime;
    // The selected parameters, in the order of the user's choice (owned by the job).
    const CExportParamList* pParams = nullptr;
    std::int32_t nReferenceKind = 0;
    std::int32_t nTimeFormat = 0;
    bool bStartLimit = false;
    std::uint32_t nStartLimit = 0;
    bool bEndLimit = false;
    std::uint32_t nEndLimit = 0;
};

// The finished table, read row by row in order under its final column list: exactly the
// rows and fields of the CSV body (the first row included, which is often empty).
class CTableReader {
  public:
    CTableReader(const std::vector<std::string>& columnNames, const CExportRowLayout& layout,
                 CRowSpool& rows, const CExportRow* pLastRow);

    const std::vector<std::string>& GetColumnNames() const { return m_columnNames; }
    std::size_t GetColumnCount() const { return m_columnNames.size(); }
    // The number of rows, the last one included.
    std::uint64_t GetRowCount() const;

    // Goes back before the first row, for a sink that reads the table more than once (to
    // choose column types, say).
    void Rewind();
    // Moves to the next row; false after the last. Throws std::runtime_error when rows kept
    // in the temporary file cannot be read back.
    bool NextRow();
    // The text of a column in the current row, as stored (the CSV file ends a text at its
    // first zero byte); empty when the row has no value there.
    std::string_view GetField(std::size_t nColumn) const {
        return m_plan.FindCellForColumn(nColumn, m_view);
    }
    // The raw reference value of the message that started the current row; rows that a
    // message's further values started, and the first row, have none.
    bool HasReference() const { return m_view.HasReference(); }
    std::uint32_t GetReference() const { return m_view.GetReference(); }

    // For a sink that formats the stored rows itself instead of reading them with NextRow
    // (the CSV file, in parallel chunks): the rows before the last one, the cells of each,
    // where each column's text lies, and the last row (null when there is none). A sink that
    // reads the spool's last time this way (CRowSpool::Rewind(true)) gives its space back,
    // and the table cannot be read again.
    CRowSpool& GetSpool() { return m_rows; }
    std::size_t GetCellCount() const { return m_nCells; }
    const CColumnPlan& GetPlan() const { return m_plan; }
    const CExportRow* GetLastRow() const { return m_pLastRow; }
    // The rows as the CSV file's lines (engine/TextRows.h) instead of the spool's encoded
    // rows: only for the CSV file, which the job hands them to; null otherwise.
    void SetTextRows(CTextRows& textRows) { m_pTextRows = &textRows; }
    CTextRows* GetTextRows() const { return m_pTextRows; }

  private:
    const std::vector<std::string>& m_columnNames;
    std::size_t m_nCells;
    CRowSpool& m_rows;
    const CExportRow* m_pLastRow;
    CTextRows* m_pTextRows = nullptr;
    CColumnPlan m_plan;
    CRowView m_view;
    bool m_bLastRowRead = false;
};

class IOutputSink {
  public:
    virtual ~IOutputSink() = default;
    // The job is about to start its worker: false (with a reason) ends it with errors.
    virtual bool Begin(const COutputJobInfo& job, std::string& strError) = 0;
    // Every message has been converted (or a stop or an error ended the loop): the table.
    virtual bool WriteTable(CTableReader& table, std::string& strError) = 0;
    // The job's outcome, last, whenever Begin was called (also after a failed Begin or
    // WriteTable). False when what the sink wrote could not be completed.
    virtual bool End(ConversionResult nResult, std::string& strError) = 0;
};
