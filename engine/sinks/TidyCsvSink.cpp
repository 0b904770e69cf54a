/*
 * Streams a job's table to a temporary CSV file and moves it into place only once it is complete.
 * Begin opens the temporary file, WriteTable fills and closes it, and End writes the description
 * and renames both files. m_bTableWritten carries the outcome of WriteTable to End, which also
 * needs the columns and row count that WriteTable left behind.
 */
#include "engine/sinks/TidyCsvSink.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/sinks/JobDescriptionJson.h"
#include "engine/sinks/TidyCsv.h"

namespace {

// A name beside the file that no other process writing the same folder uses.
std::string TemporaryPathFor(const std::string& strPath) {
    return strPath + ".partial-" + std::to_string(::getpid());
}

bool ReplaceFile(const std::string& strFrom, const std::string& strTo, std::string& strError) {
    // rename replaces an existing target in one step but cannot cross file systems, which is why
    // the temporary name lies in the same folder.
    if (std::rename(strFrom.c_str(), strTo.c_str()) != 0) {
        strError = "cannot write " + strTo + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// The second initializer reads the member, not the parameter, which has been moved from by then;
// this relies on m_strPath being declared first.
CTidyCsvSink::CTidyCsvSink(std::string strPath)
    : m_strPath(std::move(strPath)), m_strTemporaryPath(TemporaryPathFor(m_strPath)) {}

CTidyCsvSink::~CTidyCsvSink() {
    RemoveTemporaryFiles();
}

void CTidyCsvSink::RemoveTemporaryFiles() {
    if (m_file.IsOpen()) {
        m_file.Close();
    }
    // The error_code overloads report through the argument instead of throwing. A file that does
    // not exist is the normal case here, so the result is ignored.
    std::error_code error;
    std::filesystem::remove(m_strTemporaryPath, error);
    std::filesystem::remove(GetDescriptionPath(m_strTemporaryPath), error);
}

bool CTidyCsvSink::Begin(const COutputJobInfo& job, std::string& strError) {
    m_job = job;
    m_pColumns.reset();
    m_nRows = 0;
    // Until WriteTable succeeds, End must not rename anything.
    m_bTableWritten = false;
    RemoveTemporaryFiles();
    if (!m_file.Open(m_strTemporaryPath)) {
        strError = "cannot write " + m_strPath + ": " + m_file.GetErrorText();
        return false;
    }
    return true;
}

bool CTidyCsvSink::WriteTable(CTableReader& table, std::string& strError) {
    m_pColumns = std::make_unique<CTidyColumns>(m_job.nReferenceKind, m_job.nTimeFormat,
                                                table.GetColumnNames());
    std::string strLine;
    // The header goes through the same vector that the rows reuse; it is written even when no row
    // follows.
    std::vector<std::string_view> fields(m_pColumns->GetNames().begin(),
                                         m_pColumns->GetNames().end());
    AppendTidyCsvLine(strLine, fields);
    m_file.WriteRaw(strLine);
    while (table.NextRow()) {
        // Rows left out here are not counted in m_nRows either.
        if (!m_pColumns->ReadRow(table, fields)) {
            continue;
        }
        // Reserves the worst case, then commits only the bytes written. The line must be written
        // before the next NextRow, which ends the life of the field views.
        char* p = m_file.ReserveRaw(GetTidyCsvLineBound(fields));
        if (!p) {
            break;  // a write failed: Close tells why
        }
        m_file.CommitRaw(static_cast<std::size_t>(WriteTidyCsvLine(p, fields) - p));
        ++m_nRows;
    }
    if (!m_file.Close()) {
        strError = "cannot write " + m_strPath + ": " + m_file.GetErrorText();
        return false;
    }
    m_bTableWritten = true;
    return true;
}

bool CTidyCsvSink::End(ConversionResult nResult, std::string& strError) {
    // Without a complete table there is nothing to place, and this is not an error of End itself:
    // a failed WriteTable has already given its reason.
    if (!m_bTableWritten) {
        RemoveTemporaryFiles();
        return true;
    }
    const std::string strDescriptionPath = GetDescriptionPath(m_strTemporaryPath);
    {
        CTextOutputFile description;
        std::error_code error;
        std::filesystem::remove(strDescriptionPath, error);
        if (description.Open(strDescriptionPath)) {
            // The description names the final file, since the temporary name is about to
            // disappear.
            description.WriteRaw(FormatJobDescriptionJson(
                m_job, *m_pColumns, std::filesystem::path(m_strPath).filename().string(), m_nRows,
                nResult));
        }
        if (!description.Close()) {
            strError =
                "cannot write " + GetDescriptionPath(m_strPath) + ": " + description.GetErrorText();
            RemoveTemporaryFiles();
            return false;
        }
    }
    // The table goes first; if it cannot be placed, the && leaves an earlier description
    // untouched.
    const bool bPlaced = ReplaceFile(m_strTemporaryPath, m_strPath, strError) &&
                         ReplaceFile(strDescriptionPath, GetDescriptionPath(m_strPath), strError);
    RemoveTemporaryFiles();
    return bPlaced;
}
