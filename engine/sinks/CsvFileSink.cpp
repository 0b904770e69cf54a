// The CSV file sink: the header lines, the body and the closing of the file.
#include "engine/sinks/CsvFileSink.h"

#include <cstdio>
#include <string_view>

#include "engine/BodyWriter.h"
#include "engine/OutcomeReason.h"
#include "engine/RowFormatter.h"

namespace {

// A text as a "%s" conversion sees it: up to its first zero byte.
std::string_view UpToZero(std::string_view text) {
    // A text holding "ab", a zero byte and "cd" gives "ab". The result is a view into the caller's
    // text, which must outlive it.
    std::size_t nZero = text.find('\0');
    return nZero == std::string_view::npos ? text : text.substr(0, nZero);
}

}  // namespace

void CCsvFileSink::ResetProgress() {
    m_bWriting.store(false, std::memory_order_relaxed);
    m_nWritten.store(0, std::memory_order_relaxed);
    m_nTotal.store(0, std::memory_order_relaxed);
}

void CCsvFileSink::GetWriteProgress(std::uint64_t& nWritten, std::uint64_t& nTotal) const {
    nTotal = m_nTotal.load(std::memory_order_relaxed);
    nWritten = m_nWritten.load(std::memory_order_relaxed);
}

bool CCsvFileSink::Begin(const COutputJobInfo& job, std::string& /*strError*/) {
    std::string strName = job.strLogFileName;
    // "trace.qlg" is shown as "trace". The test has at least four characters to look at, and a
    // name that is just ".qlg" becomes empty.
    if (strName.size() >= 4 && strName.compare(strName.size() - 4, 4, ".qlg") == 0) {
        strName.erase(strName.size() - 4);
    }
    const CLogSystemTime& time = job.creationTime;
    char creation[96];
    // Numbers are not padded, so 5 March 2024, 14:02:09 reads "5/3/2024 - 14:2:9". The three
    // newlines leave two blank lines before the column line.
    std::snprintf(creation, sizeof creation, "Log Creation Time:%d/%d/%d - %d:%d:%d\n\n\n",
                  time.wDay, time.wMonth, time.wYear, time.wHour, time.wMinute, time.wSecond);

    std::string strHeader;
    strHeader.append("Log File Name: ").append(UpToZero(strName)).append("\n");
    strHeader.append(UpToZero(job.strHeaderText)).append("\n");
    strHeader.append("UE Version: ").append(UpToZero(job.strUeVersion)).append("\n");
    strHeader.append(creation);
    m_file.WriteString(strHeader);
    return true;
}

bool CCsvFileSink::WriteTable(CTableReader& table, std::string& /*strError*/) {
    // When the table has text rows, they are finished here and the spool is not used. Finish also
    // gets the column names and the last row, which the other path writes itself.
    if (CTextRows* pTextRows = table.GetTextRows()) {
        // The lines were written as the rows were finished: what is left of them.
        m_nTotal.store(pTextRows->GetPendingBytes(), std::memory_order_relaxed);
        m_bWriting.store(true, std::memory_order_relaxed);
        pTextRows->Finish(table.GetColumnNames(), table.GetLastRow(), m_file, &m_nWritten);
        return true;
    }
    m_strLine.clear();
    for (const std::string& strColumn : table.GetColumnNames()) {
        CRowFormatter::AppendField(m_strLine, strColumn);
    }
    m_strLine.append("\r\n");
    m_file.WriteRaw(m_strLine);

    CRowSpool& rows = table.GetSpool();
    m_nTotal.store(rows.GetByteCount(), std::memory_order_relaxed);
    m_bWriting.store(true, std::memory_order_relaxed);
    WriteSpooledRows(rows, table.GetCellCount(), table.GetPlan(), m_file, &m_nWritten);
    // The last row is held by the table, apart from the spool, so it has to follow the spooled
    // rows to keep the row order. Its bytes are not added to the progress counters here: the total
    // above is the spool's byte count.
    if (const CExportRow* pLastRow = table.GetLastRow()) {
        CRowView view;
        view.SetFromRow(*pLastRow);
        m_strLine.clear();
        CRowFormatter(table.GetPlan()).AppendRow(view, m_strLine);
        m_file.WriteRaw(m_strLine);
    }
    return true;
}

bool CCsvFileSink::End(ConversionResult /*nResult*/, std::string& strError) {
    // A file that is not open has nothing to close, and that counts as success.
    if (!m_file.IsOpen()) {
        return true;
    }
    if (!m_file.Close()) {
        strError = MakePathReason("Can't write the output file", m_strPath, m_file.GetErrorText());
        return false;
    }
    return true;
}
