// A job's output sink (the owner's, or the CSV file): told the job at its start, handed the
// table and the outcome at its end.
#include <exception>

#include "engine/ConversionJob.h"

// Gathers the log's details and the job's settings and offers them to the sink. The info lives
// only for this call and its pParams points at the job's own list, so a sink must copy what it
// needs from info itself later.
bool CConversionJob::BeginOutputSink() {
    m_work.m_strOutputSinkError.clear();
    const CLogFile& log = m_pLogReader->m_logFile;
    COutputJobInfo info;
    info.strLogFileName = log.GetFileName();
    info.strLogPath = log.GetFilePath();
    info.strHeaderText = log.GetHeaderText();
    info.strUeVersion = log.GetUeVersion();
    info.creationTime = log.GetCreationTime().time;
    info.pParams = &m_selectedParams;
    info.nReferenceKind = m_nReferenceKind;
    info.nTimeFormat = m_nTimeFormat;
    info.bStartLimit = m_bStartLimit != 0;
    info.nStartLimit = m_nStartLimit;
    info.bEndLimit = m_bEndLimit != 0;
    info.nEndLimit = m_nEndLimit;
    bool bBegun = false;
    try {
        bBegun = GetOutputSink().Begin(info, m_work.m_strOutputSinkError);
    } catch (const std::exception& error) {
        m_work.m_strOutputSinkError = error.what();
    }
    // A Begin that threw leaves bBegun false and so takes the same path as one that returned
    // false.
    if (!bBegun) {
        EndOutputSink(CONVERT_ERRORS);
    }
    return bBegun;
}

// Hands over the table, then the outcome. The result is either returned as given or turned into
// CONVERT_ERRORS; no step here improves it.
ConversionResult CConversionJob::WriteToOutputSink(ConversionResult nResult) {
    try {
        if (m_work.m_textRows.IsOn()) {
            m_work.m_textRows.EndRows(m_columnNames, m_work.m_layout, m_work.m_nColumnsVersion);
        }
        CTableReader table(m_columnNames, m_work.m_layout, m_rows, m_pCurrentRow);
        if (m_work.m_textRows.IsOn()) {
            table.SetTextRows(m_work.m_textRows);
        }
        // Taken before the sink runs, since a sink may use up the spool, after which the table
        // cannot be read again.
        const std::size_t nColumns = table.GetColumnCount();
        const std::uint64_t nRows = table.GetRowCount();
        const bool bWritten = GetOutputSink().WriteTable(table, m_work.m_strOutputSinkError);
        // Set once the sink has taken the table: one that threw has written no body.
        m_work.m_bBodyWritten = true;
        m_work.m_nWrittenColumns = nColumns;
        m_work.m_nWrittenRows = nRows;
        if (!bWritten) {
            nResult = CONVERT_ERRORS;
        }
    } catch (const std::exception& error) {
        m_work.m_strOutputSinkError = error.what();
        nResult = CONVERT_ERRORS;
    } catch (...) {
        m_work.m_strOutputSinkError = "an error that names no cause";
        nResult = CONVERT_ERRORS;
    }
    // End has a try of its own, so it is still called after WriteTable failed or threw, and then
    // receives CONVERT_ERRORS.
    try {
        std::string strError;
        if (!GetOutputSink().End(nResult, strError)) {
            nResult = CONVERT_ERRORS;
            // An earlier reason stands; End's text fills in only when there is none.
            if (m_work.m_strOutputSinkError.empty()) {
                m_work.m_strOutputSinkError = strError;
            }
        }
    } catch (const std::exception& error) {
        nResult = CONVERT_ERRORS;
        if (m_work.m_strOutputSinkError.empty()) {
            m_work.m_strOutputSinkError = error.what();
        }
    }
    return nResult;
}

// The return value and strError are dropped, so m_strOutputSinkError keeps what Begin left there.
void CConversionJob::EndOutputSink(ConversionResult nResult) {
    try {
        std::string strError;
        GetOutputSink().End(nResult, strError);
    } catch (const std::exception&) {
        // The job has already failed; its first reason stands.
    }
}
