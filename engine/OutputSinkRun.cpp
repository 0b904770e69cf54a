// A job's output sink: told the job at its start, handed the table and the outcome at its end.
#include <exception>

#include "engine/ConversionJob.h"

bool CConversionJob::BeginOutputSink() {
    m_strOutputSinkError.clear();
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
        bBegun = m_pOutputSink->Begin(info, m_strOutputSinkError);
    } catch (const std::exception& error) {
        m_strOutputSinkError = error.what();
    }
    if (!bBegun) {
        EndOutputSink(CONVERT_ERRORS);
    }
    return bBegun;
}

ConversionResult CConversionJob::WriteToOutputSink(ConversionResult nResult) {
    try {
        CTableReader table(m_columnNames, m_layout, m_rows, m_pCurrentRow);
        m_bBodyWritten = true;
        m_nWrittenColumns = table.GetColumnCount();
        m_nWrittenRows = table.GetRowCount();
        if (!m_pOutputSink->WriteTable(table, m_strOutputSinkError)) {
            nResult = CONVERT_ERRORS;
        }
    } catch (const std::exception& error) {
        m_strOutputSinkError = error.what();
        nResult = CONVERT_ERRORS;
    }
    try {
        std::string strError;
        if (!m_pOutputSink->End(nResult, strError)) {
            nResult = CONVERT_ERRORS;
            if (m_strOutputSinkError.empty()) {
                m_strOutputSinkError = strError;
            }
        }
    } catch (const std::exception& error) {
        nResult = CONVERT_ERRORS;
        if (m_strOutputSinkError.empty()) {
            m_strOutputSinkError = error.what();
        }
    }
    return nResult;
}

void CConversionJob::EndOutputSink(ConversionResult nResult) {
    if (!m_pOutputSink) {
        return;
    }
    try {
        std::string strError;
        m_pOutputSink->End(nResult, strError);
    } catch (const std::exception&) {
        // The job has already failed; its first reason stands.
    }
}
