/*
 * Writes one job's rows into a typed SQLite table by reading the table twice: once to choose the
 * column types, once to insert. Begin opens the shared database, WriteTable takes its mutex and
 * starts a transaction, and End adds the metadata and commits. The mutex stays held between those
 * last two calls, so other jobs wait and the table appears together with its description or not at
 * all. Failures in between, and destruction without End, go through Rollback, which undoes the
 * transaction and frees the mutex.
 */
#include "engine/sinks/SqliteTableSink.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"
#include "engine/sinks/JobFacts.h"

namespace {

const char* const kInteger = "INTEGER";
const char* const kReal = "REAL";
const char* const kText = "TEXT";

// A prepared statement, finalized at the end of its scope.
class CStatement {
  public:
    // A failed prepare leaves the statement null. Check IsValid before binding; the reason is in
    // the connection's last error.
    CStatement(sqlite3* pDb, const std::string& strSql) {
        if (sqlite3_prepare_v2(pDb, strSql.c_str(), static_cast<int>(strSql.size()), &m_p,
                               nullptr) != SQLITE_OK) {
            m_p = nullptr;
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~CStatement() { sqlite3_finalize(m_p); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool IsValid() const { return m_p != nullptr; }
    sqlite3_stmt* Get() const { return m_p; }
    // SQLite copies the text during the call, so a temporary string may be passed.
    void BindText(int n, std::string_view text) {
        sqlite3_bind_text(m_p, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // SQLite keeps just the pointer, which saves a copy per field. The bytes must stay unchanged
    // until the statement has run.
    void BindTextStatic(int n, std::string_view text) {
        sqlite3_bind_text(m_p, n, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void BindInt(int n, std::int64_t nValue) { sqlite3_bind_int64(m_p, n, nValue); }
    void BindNull(int n) { sqlite3_bind_null(m_p, n); }
    // Runs the statement to its end and makes it ready for new values.
    bool Run() {
        // One step completes an INSERT or DELETE. Reset keeps the bound values, so a parameter
        // that is not bound again carries its old value into the next run.
        const int nStep = sqlite3_step(m_p);
        sqlite3_reset(m_p);
        return nStep == SQLITE_DONE || nStep == SQLITE_ROW;
    }
    bool HasRow() {
        // Reset at once ends the read. A SELECT still in progress would make SQLite refuse to drop
        // a table on the same connection.
        const bool bRow = sqlite3_step(m_p) == SQLITE_ROW;
        sqlite3_reset(m_p);
        return bRow;
    }

  private:
    sqlite3_stmt* m_p = nullptr;
};

std::string Lower(std::string_view text) {
    std::string strLower(text);
    // Taking the character as unsigned matters: tolower is undefined for negative values, which
    // bytes above 127 can be.
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strLower;
}

// SQLite compares column names without case: a name that only differs from an earlier one
// in case gets " (2)", " (3)", ...; an empty name becomes "column <n>".
std::vector<std::string> MakeSqlColumnNames(const std::vector<std::string>& names) {
    std::vector<std::string> sqlNames;
    std::set<std::string> used;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string strStem = names[i].empty() ? "column " + std::to_string(i + 1) : names[i];
        std::string strName = strStem;
        // The set holds lowercased names, suffixed ones included. "A", "a", "a" become "A", "a
        // (2)", "a (3)": the third finds both "a" and "a (2)" taken.
        for (int n = 2; !used.insert(Lower(strName)).second; ++n) {
            strName = strStem + " (" + std::to_string(n) + ")";
        }
        sqlNames.push_back(strName);
    }
    return sqlNames;
}

}  // namespace

std::string CSqliteTableSink::MakeTableName(const std::string& strLogFileName) {
    std::string strName = std::string(UpToFirstZero(GetLogFileStem(strLogFileName)));
    const std::string strLower = Lower(strName);
    // SQLite reserves names that start with "sqlite_", and "ostrell_" is the prefix of the
    // metadata tables. The test ignores case but the name keeps its own: "SQLite_run.qlg" gives
    // "log_SQLite_run". An empty name gives "log_".
    if (strLower.rfind("sqlite_", 0) == 0 || strLower.rfind("ostrell_", 0) == 0 ||
        strName.empty()) {
        strName = "log_" + strName;
    }
    return strName;
}

CSqliteTableSink::CSqliteTableSink(CSqliteOutputDatabase& database, std::string strTableName)
    : m_database(database), m_strTableName(std::move(strTableName)) {}

CSqliteTableSink::~CSqliteTableSink() {
    // A sink dropped in mid-job undoes its table here, so the database object must outlive the
    // sink.
    Rollback();
}

// Both steps check their own state, so this can be called at any time and more than once. The
// transaction is undone before the mutex is released, because the next job uses the same
// connection.
void CSqliteTableSink::Rollback() {
    if (m_bInTransaction) {
        sqlite3_exec(m_database.GetHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_bInTransaction = false;
    }
    if (m_lock.owns_lock()) {
        m_lock.unlock();
    }
}

bool CSqliteTableSink::Begin(const COutputJobInfo& job, std::string& strError) {
    // Kept because WriteTable and End are not given the job again.
    m_job = job;
    m_nRows = 0;
    // Held just for the opening, so the first pass over the rows does not block other jobs.
    std::lock_guard<std::mutex> lock(m_database.GetMutex());
    return m_database.Open(strError);
}

bool CSqliteTableSink::WriteTable(CTableReader& table, std::string& strError) {
    m_pColumns = std::make_unique<CTidyColumns>(m_job.nReferenceKind, m_job.nTimeFormat,
                                                table.GetColumnNames());
    m_sqlNames = MakeSqlColumnNames(m_pColumns->GetNames());
    // The first pass chooses the type of each column.
    const std::size_t nColumns = m_pColumns->GetColumnCount();
    const std::size_t nReference = m_pColumns->GetReferenceColumnCount();
    std::vector<bool> allInteger(nColumns, true);
    std::vector<bool> anyValue(nColumns, false);
    std::vector<std::string_view> fields;
    while (table.NextRow()) {
        // Rows refused here are skipped in the second pass by the same test, so the types are
        // chosen from the rows that are inserted.
        if (!m_pColumns->ReadRow(table, fields)) {
            continue;
        }
        for (std::size_t c = nReference; c < nColumns; ++c) {
            // Empty fields have no say in the type, and a column that has already failed is not
            // parsed again.
            if (fields[c].empty() || !allInteger[c]) {
                continue;
            }
            anyValue[c] = true;
            std::int64_t nValue = 0;
            allInteger[c] = ParseTidyInteger(fields[c], nValue);
        }
    }
    // TEXT is the fallback. Fields "7", "" and "12" make an INTEGER column, "7" and "n/a" a TEXT
    // one, and a column with nothing but empty fields stays TEXT. Reference columns are typed by
    // their position instead, REAL for seconds and INTEGER otherwise.
    m_types.assign(nColumns, kText);
    for (std::size_t c = 0; c < nColumns; ++c) {
        if (c < nReference) {
            m_types[c] = m_pColumns->IsSecondsColumn(c) ? kReal : kInteger;
        } else if (anyValue[c] && allInteger[c]) {
            m_types[c] = kInteger;
        }
    }
    // The first pass used up the reader; without this InsertRows would find no rows.
    table.Rewind();

    // Kept in a member so that it outlasts this call. A std::mutex must be unlocked by the thread
    // that locked it, so End or the destructor has to run on this same thread.
    m_lock = std::unique_lock<std::mutex>(m_database.GetMutex());
    // IMMEDIATE takes SQLite's write lock now, so waiting for another process happens here and not
    // at the first write in the middle of the work.
    if (sqlite3_exec(m_database.GetHandle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        strError = m_database.DescribeError("write");
        // No transaction has begun yet, so this just releases the mutex. The error text is fetched
        // first, while it still belongs to the failed call.
        Rollback();
        return false;
    }
    m_bInTransaction = true;
    if (!CreateTable(strError) || !InsertRows(table, strError)) {
        Rollback();
        return false;
    }
    return true;
}

bool CSqliteTableSink::CreateTable(std::string& strError) {
    sqlite3* pDb = m_database.GetHandle();
    // SQLite's table names ignore case, hence NOCASE. The schema also lists indexes and views, so
    // those block the name too.
    CStatement existing(pDb, "SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    CStatement ours(pDb, "SELECT 1 FROM ostrell_logs WHERE table_name = ?1 COLLATE NOCASE");
    if (!existing.IsValid() || !ours.IsValid()) {
        strError = m_database.DescribeError("write");
        return false;
    }
    existing.BindText(1, m_strTableName);
    ours.BindText(1, m_strTableName);
    if (existing.HasRow()) {
        // Only a name recorded in ostrell_logs may be replaced; anything else in the file is left
        // alone and the job fails.
        if (!ours.HasRow()) {
            strError = "the database " + m_database.GetPath() +
                       " already holds a table or index \"" + m_strTableName +
                       "\" that this tool did not write; it is left as it is";
            return false;
        }
        // The drop is part of the transaction, so a later failure brings the earlier table back.
        const std::string strDrop = "DROP TABLE " + QuoteSqlIdentifier(m_strTableName);
        if (sqlite3_exec(pDb, strDrop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            strError = m_database.DescribeError("write");
            return false;
        }
    }
    // Names cannot be bound as parameters, so they are quoted into the text, as in CREATE TABLE
    // "run" ("Index" INTEGER, "Cell" TEXT).
    std::string strCreate = "CREATE TABLE " + QuoteSqlIdentifier(m_strTableName) + " (";
    for (std::size_t c = 0; c < m_sqlNames.size(); ++c) {
        strCreate += (c ? ", " : "") + QuoteSqlIdentifier(m_sqlNames[c]) + " " + m_types[c];
    }
    strCreate += ")";
    if (sqlite3_exec(pDb, strCreate.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        strError = m_database.DescribeError("write");
        return false;
    }
    return true;
}

bool CSqliteTableSink::InsertRows(CTableReader& table, std::string& strError) {
    // Three columns give VALUES (?, ?, ?). The values are matched by position, in the order
    // CreateTable declared the columns.
    std::string strInsert = "INSERT INTO " + QuoteSqlIdentifier(m_strTableName) + " VALUES (";
    for (std::size_t c = 0; c < m_sqlNames.size(); ++c) {
        strInsert += c ? ", ?" : "?";
    }
    strInsert += ")";
    // Prepared once and reused for the rows. The table must exist by now, since SQLite resolves
    // its name while preparing.
    CStatement insert(m_database.GetHandle(), strInsert);
    if (!insert.IsValid()) {
        strError = m_database.DescribeError("write");
        return false;
    }
    const std::size_t nColumns = m_pColumns->GetColumnCount();
    const std::size_t nReference = m_pColumns->GetReferenceColumnCount();
    std::vector<std::string_view> fields;
    while (table.NextRow()) {
        if (!m_pColumns->ReadRow(table, fields)) {
            continue;
        }
        if (table.HasReference()) {
            insert.BindInt(1, table.GetReference());
            // With two reference columns, the second holds the same time stamp converted to
            // seconds.
            if (nReference == 2) {
                sqlite3_bind_double(insert.Get(), 2,
                                    GetTimeStampSeconds(table.GetReference(), m_job.nTimeFormat));
            }
        } else {
            // Binding nulls is needed even though nothing is stored, or the previous row's
            // reference would be written again.
            for (std::size_t c = 0; c < nReference; ++c) {
                insert.BindNull(static_cast<int>(c + 1));
            }
        }
        for (std::size_t c = nReference; c < nColumns; ++c) {
            // SQLite numbers parameters from 1, columns here count from 0.
            const int nParam = static_cast<int>(c + 1);
            std::int64_t nValue = 0;
            if (fields[c].empty()) {
                // The first pass kept a yes or no per column and not the numbers, so the field is
                // parsed again.
                insert.BindNull(nParam);
            } else if (m_types[c] == kInteger && ParseTidyInteger(fields[c], nValue)) {
                insert.BindInt(nParam, nValue);
            } else {
                // The field's bytes are used by Run below, before the reader moves to the next
                // row.
                insert.BindTextStatic(nParam, fields[c]);
            }
        }
        if (!insert.Run()) {
            strError = m_database.DescribeError("write");
            return false;
        }
        // Counts inserted rows, not skipped ones; the sum becomes row_count in the metadata.
        ++m_nRows;
    }
    return true;
}

// Runs inside the table's transaction. The five statements are prepared before the first one runs,
// so a bad one is found before anything is written.
bool CSqliteTableSink::WriteMetadata(ConversionResult nResult, std::string& strError) {
    sqlite3* pDb = m_database.GetHandle();
    CStatement log(pDb,
                   "INSERT OR REPLACE INTO ostrell_logs VALUES "
                   "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    // Rows left under the same name by an earlier job would collide with the new ones on the key
    // of table name and position.
    CStatement clearColumns(pDb, "DELETE FROM ostrell_columns WHERE table_name = ?1");
    CStatement column(pDb, "INSERT INTO ostrell_columns VALUES (?1, ?2, ?3, ?4)");
    CStatement clearParams(pDb, "DELETE FROM ostrell_parameters WHERE table_name = ?1");
    CStatement param(pDb, "INSERT INTO ostrell_parameters VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!log.IsValid() || !clearColumns.IsValid() || !column.IsValid() || !clearParams.IsValid() ||
        !param.IsValid()) {
        strError = m_database.DescribeError("write");
        return false;
    }
    const std::string strCreation = FormatIsoCreationTime(m_job.creationTime);
    log.BindText(1, m_strTableName);
    log.BindText(2, m_job.strLogFileName);
    log.BindText(3, m_job.strLogPath);
    log.BindText(4, UpToFirstZero(m_job.strHeaderText));
    log.BindText(5, UpToFirstZero(m_job.strUeVersion));
    if (strCreation.empty()) {
        log.BindNull(6);
    } else {
        log.BindText(6, strCreation);
    }
    log.BindText(7, GetReferenceChoiceName(m_job.nReferenceKind, m_job.nTimeFormat));
    if (m_job.nReferenceKind == REF_UE_TIME_STAMP) {
        log.BindText(8, GetClockName(m_job.nTimeFormat));
    } else {
        log.BindNull(8);
    }
    // Fills two neighbouring parameters, the raw limit and its text: 9 goes with 10, 11 with 12.
    // An absent limit makes both null, so a limit of 0 stays distinct.
    auto bindLimit = [&](int n, bool bGiven, std::uint32_t nValue) {
        if (bGiven) {
            log.BindInt(n, nValue);
            log.BindText(n + 1, FormatLimitText(nValue, m_job.nReferenceKind, m_job.nTimeFormat));
        } else {
            log.BindNull(n);
            log.BindNull(n + 1);
        }
    };
    bindLimit(9, m_job.bStartLimit, m_job.nStartLimit);
    bindLimit(11, m_job.bEndLimit, m_job.nEndLimit);
    log.BindInt(13, static_cast<std::int64_t>(m_nRows));
    log.BindInt(14, static_cast<std::int64_t>(m_sqlNames.size()));
    log.BindText(15, GetOutcomeName(nResult));
    bool bOk = log.Run();

    clearColumns.BindText(1, m_strTableName);
    // After a failure bOk stays false, and no later statement is run.
    bOk = bOk && clearColumns.Run();
    for (std::size_t c = 0; bOk && c < m_sqlNames.size(); ++c) {
        column.BindText(1, m_strTableName);
        column.BindInt(2, static_cast<std::int64_t>(c + 1));
        column.BindText(3, m_sqlNames[c]);
        column.BindText(4, m_types[c]);
        bOk = column.Run();
    }
    clearParams.BindText(1, m_strTableName);
    bOk = bOk && clearParams.Run();
    if (m_job.pParams) {
        std::int64_t nPosition = 0;
        for (const auto& pParam : *m_job.pParams) {
            if (!bOk) {
                break;
            }
            param.BindText(1, m_strTableName);
            // Positions start at 1, as they do for the columns, and follow the order of the job's
            // list.
            param.BindInt(2, ++nPosition);
            param.BindText(3, pParam->m_strGroupName);
            param.BindText(4, GetMessageKindName(pParam->m_nMessageKind));
            param.BindText(5, pParam->m_strParameterName);
            param.BindText(6, pParam->m_strDisplayName);
            bOk = param.Run();
        }
    }
    if (!bOk) {
        strError = m_database.DescribeError("write");
    }
    return bOk;
}

bool CSqliteTableSink::End(ConversionResult nResult, std::string& strError) {
    // No transaction means that WriteTable did not run or has already failed and rolled back.
    // Nothing is left to commit, so this is not an error.
    if (!m_bInTransaction) {
        Rollback();
        return true;
    }
    // The outcome is stored whatever it is: a stopped job's table is committed too, marked
    // "stopped".
    if (!WriteMetadata(nResult, strError)) {
        Rollback();
        return false;
    }
    if (sqlite3_exec(m_database.GetHandle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        strError = m_database.DescribeError("write");
        // The transaction flag is still set, so this sends ROLLBACK before it frees the mutex.
        Rollback();
        return false;
    }
    // Cleared first, or Rollback would try to undo a transaction that is already committed.
    m_bInTransaction = false;
    Rollback();  // releases the lock
    return true;
}
