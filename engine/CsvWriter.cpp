// The CSV output: four header lines when the job starts, the column line and every row when
// it ends. Every field is enclosed in double quotes, a double quote inside it is doubled,
// and a text ends at its first zero byte.
#include <cstdio>
#include <cstring>

#include "engine/ColumnPlan.h"
#include "engine/ConversionJob.h"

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

namespace {

// Writes one field at p: a comma unless it is the first, the text in double quotes with
// every quote doubled and every line feed as CR LF (as everywhere in the file), up to its
// first zero byte. p must have room for 3 + 2 x the text's length.
inline char* PutField(char* p, std::string_view text, bool bFirst) {
    if (!bFirst) {
        *p++ = ',';
    }
    *p++ = '"';
    const char* pText = text.data();
    const char* pEnd = pText + text.size();
    for (; pText < pEnd; ++pText) {
        const char c = *pText;
        if (c == '"') {
            *p++ = '"';
            *p++ = '"';
        } else if (c == '\n') {
            *p++ = '\r';
            *p++ = '\n';
        } else if (c == '\0') {
            break;
        } else {
            *p++ = c;
        }
    }
    *p++ = '"';
    return p;
}

}  // namespace

void CConversionJob::AppendField(std::string& strLine, std::string_view text) {
    const std::size_t nOld = strLine.size();
    strLine.resize(nOld + 3 + 2 * text.size());
    char* pEnd = PutField(strLine.data() + nOld, text, nOld == 0);
    strLine.resize(static_cast<std::size_t>(pEnd - strLine.data()));
}

void CConversionJob::WriteRow(const CRowView& row, const CColumnPlan& plan) {
    const std::size_t nColumns = plan.GetColumnCount();
    // Look the fields up once, so that the line's room is known before it is written.
    m_rowFields.resize(nColumns);
    std::size_t nRoom = 2;
    for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        m_rowFields[nColumn] = plan.FindCellForColumn(nColumn, row);
        nRoom += 3 + 2 * m_rowFields[nColumn].size();
    }
    char* pStart = m_outputFile.ReserveRaw(nRoom);
    if (!pStart) {
        return;  // the file has failed; the job ends with errors
    }
    char* p = pStart;
    for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        p = PutField(p, m_rowFields[nColumn], nColumn == 0);
    }
    *p++ = '\r';
    *p++ = '\n';
    m_outputFile.CommitRaw(static_cast<std::size_t>(p - pStart));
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
    CRowView view;
    m_rows.Rewind();
    while (m_rows.NextRow(m_layout.GetCellCount(), view)) {
        WriteRow(view, plan);
    }
    if (m_pCurrentRow) {
        view.SetFromRow(*m_pCurrentRow);
        WriteRow(view, plan);
    }
}
