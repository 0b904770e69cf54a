// Construction, destruction and the row buffer of a conversion job.
#include "engine/ConversionJob.h"

// Ties a job to its viewer and log reader, tears it down, and manages the table's current row.
// StartFirstRow empties the table, builds the layout from the selection and appends an empty row.
// Each later AppendRow hands the current row to the text lines or the spool, then reuses the same
// row object. StartTextRows picks how finished rows are kept.
CConversionJob::CConversionJob(CViewer* pViewer)
    : m_pViewer(pViewer), m_pLogReader(std::make_unique<CLogReader>()) {
    m_pLogReader->m_pOwner = this;
}

CConversionJob::~CConversionJob() {
    // A job never outlives its worker.
    RequestStop();
    // The worker uses the selection, rows and files, so it must have ended before they are cleared
    // and closed.
    JoinWorker();
    m_selectedParams.clear();
    ClearRows();
    CloseFiles();
}

// RunConversion clears both flags at its end, so after a completed run this closes nothing.
void CConversionJob::CloseFiles() {
    if (m_bOutputOpen && m_outputFile.IsOpen()) {
        m_outputFile.Close();
    }
    m_bOutputOpen = 0;
    if (m_bLogOpen && m_pLogReader->GetHandle() != -1) {
        m_pLogReader->m_logFile.Close();
    }
    m_bLogOpen = 0;
}

void CConversionJob::GetProgress(std::uint64_t& nPosition, std::uint64_t& nEnd) const {
    nPosition = m_work.m_nProgressPosition.load(std::memory_order_relaxed);
    nEnd = m_work.m_nProgressEnd.load(std::memory_order_relaxed);
}

CConversionJob::ProgressPhase CConversionJob::GetProgressPhase() const {
    return m_csvSink.IsWriting() ? PROGRESS_WRITING : PROGRESS_READING;
}

void CConversionJob::GetWriteProgress(std::uint64_t& nWritten, std::uint64_t& nTotal) const {
    m_csvSink.GetWriteProgress(nWritten, nTotal);
}

const std::string& CConversionJob::GetOutputSinkError() const {
    static const std::string kNone;
    return m_pOutputSink ? m_work.m_strOutputSinkError : kNone;
}

void CConversionJob::PostConvertDone(ConversionResult nResult, const std::string& strReason) {
    if (m_pObserver) {
        m_pObserver->OnConvertDoneWithReason(nResult, strReason);
    }
}

void CConversionJob::ClearRows() {
    m_work.m_plainRows.DropCurrent();
    m_work.m_textRows.Clear();
    m_rows.Clear();
    m_work.m_currentRow.Reset(m_work.m_currentRow.m_cells.size());
    // Null tells the next AppendRow that there is no row to finish.
    m_pCurrentRow = nullptr;
}

void CConversionJob::StartFirstRow() {
    ClearRows();
    // The layout must be built before AppendRow, which sizes the new row by its cell count.
    m_work.m_layout.Build(GetReferenceColumnName(m_nReferenceKind), m_selectedParams);
    m_work.m_expandMemo.assign(m_selectedParams.size(), CJobWorkingState::CExpandMemo());
    AppendRow();
}

void CConversionJob::BuildColumnNames() {
    m_columnNames.clear();
    for (std::size_t nCell = 0; nCell < m_work.m_layout.GetCellCount(); ++nCell) {
        m_columnNames.push_back(m_work.m_layout.GetName(nCell));
    }
    // The version travels with the names to the text rows, so a rebuilt list can be told from the
    // one before.
    ++m_work.m_nColumnsVersion;
}

void CConversionJob::BuildRow(CExportRow& row) const {
    row.Reset(m_work.m_layout.GetCellCount());
}

// Starts a new last row and makes it current; the row it follows is finished: its line is
// written, or it goes to the spool.
void CConversionJob::AppendRow() {
    if (m_pCurrentRow) {
        if (m_work.m_textRows.IsOn()) {
            m_work.m_textRows.Add(*m_pCurrentRow, m_columnNames, m_work.m_layout,
                                  m_work.m_nColumnsVersion);
        } else {
            m_rows.Append(*m_pCurrentRow);
        }
    }
    // This resets the object m_pCurrentRow may already point to, so the old row must be handed
    // over first.
    BuildRow(m_work.m_currentRow);
    m_pCurrentRow = &m_work.m_currentRow;
}

void CConversionJob::StartTextRows() {
    // An owner's sink turns text rows off, and the spool setting below then has no effect.
    CTextRows::Mode nMode = m_pOutputSink || !m_bTextRows
                                ? CTextRows::TEXT_ROWS_OFF
                                : CTextRows::ChooseMode(m_work.m_layout, m_outputFile);
    if (m_bSpoolTextRows && nMode != CTextRows::TEXT_ROWS_OFF) {
        nMode = CTextRows::TEXT_ROWS_SPOOLED;
    }
    m_work.m_textRows.Start(nMode, m_columnNames, m_work.m_layout, m_work.m_nColumnsVersion,
                            m_outputFile, m_rows);
    m_work.m_textRows.SetRewriteBytes(m_nTextRowsRewriteBytes);
}
