// The CSV output: four header lines when the job starts, the column line and every row when
// it ends. Every field is enclosed in double quotes, a double quote inside it is doubled,
// and a text ends at its first zero byte.
#include <cstdio>
#include <cstring>

#include "engine/BodyWriter.h"
#include "engine/ColumnPlan.h"
#include "engine/ConversionJob.h"
#include "engine/RowFormatter.h"

namespace {

// A text as a "%s" conversion sees it: up to its first zero byte.
std::string_view UpToZero(std::string_view text) {
    std::size_t nZero = text.find('\0');
    return nZero == std::string_view::npos ? text : text.substr(0, nZero);
}

}  // namespace

void CConversionJob::WriteHeaderLines() {
    const CLogFile& log = m_pLogReader->m_logFile;
    std::string strName = log.GetFileName();
    if (strName.size() >= 4 && strName.compare(strName.size() - 4, 4, ".qlg") == 0) {
        strName.erase(strName.size() - 4);
    }
    const CLogSystemTime& time = log.GetCreationTime().time;
    char creation[96];
    std::snprintf(creation, sizeof creation, "Log Creation Time:%d/%d/%d - %d:%d:%d\n\n\n",
                  time.wDay, time.wMonth, time.wYear, time.wHour, time.wMinute, time.wSecond);

    std::string strHeader;
    strHeader.append("Log File Name: ").append(UpToZero(strName)).append("\n");
    strHeader.append(UpToZero(log.GetHeaderText())).append("\n");
    strHeader.append("UE Version: ").append(UpToZero(log.GetUeVersion())).append("\n");
    strHeader.append(creation);
    m_outputFile.WriteString(strHeader);
}

void CConversionJob::AppendField(std::string& strLine, std::string_view text) {
    CRowFormatter::AppendField(strLine, text);
}

void CConversionJob::WriteRow(const CRowView& row, const CColumnPlan& plan) {
    m_strLine.clear();
    CRowFormatter(plan).AppendRow(row, m_strLine);
    m_outputFile.WriteRaw(m_strLine);
}

void CConversionJob::WriteBody() {
    m_strLine.clear();
    for (const std::string& strColumn : m_columnNames) {
        AppendField(m_strLine, strColumn);
    }
    m_strLine.append("\r\n");
    m_outputFile.WriteRaw(m_strLine);

    CColumnPlan plan;
    plan.Build(m_columnNames, m_layout);
    m_nWriteTotal.store(m_rows.GetByteCount(), std::memory_order_relaxed);
    m_nProgressPhase.store(PROGRESS_WRITING, std::memory_order_relaxed);
    WriteSpooledRows(m_rows, m_layout.GetCellCount(), plan, m_outputFile, &m_nWrittenBytes);
    if (m_pCurrentRow) {
        CRowView view;
        view.SetFromRow(*m_pCurrentRow);
        WriteRow(view, plan);
    }
    m_bBodyWritten = true;
    m_nWrittenRows = m_rows.GetRowCount() + (m_pCurrentRow ? 1 : 0);
    m_nWrittenColumns = m_columnNames.size();
}
