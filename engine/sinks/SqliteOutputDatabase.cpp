/*
 * Opens one SQLite file on first use, prepares the connection and creates the metadata tables. The
 * outcome of that first attempt is remembered, so the jobs sharing the object all get the same
 * answer. Callers then work on the raw handle while they hold the mutex, and the destructor closes
 * it.
 */
#include "engine/sinks/SqliteOutputDatabase.h"

#include <sqlite3.h>

namespace {

// Waits this long for another process that writes the same file.
constexpr int kBusyTimeoutMs = 120000;

// The sink's inserts name no columns, so the order and number of columns here must match their
// parameters: 15, 4 and 6.
const char* const kMetadataSchema =
    "CREATE TABLE IF NOT EXISTS ostrell_logs ("
    "table_name TEXT PRIMARY KEY, log_file_name TEXT, log_path TEXT, header_text TEXT, "
    "ue_version TEXT, creation_time TEXT, reference TEXT, clock TEXT, "
    "start_limit INTEGER, start_limit_text TEXT, end_limit INTEGER, end_limit_text TEXT, "
    "row_count INTEGER, column_count INTEGER, outcome TEXT);"
    "CREATE TABLE IF NOT EXISTS ostrell_columns ("
    "table_name TEXT, position INTEGER, column_name TEXT, type TEXT, "
    "PRIMARY KEY (table_name, position));"
    "CREATE TABLE IF NOT EXISTS ostrell_parameters ("
    "table_name TEXT, position INTEGER, message TEXT, message_kind TEXT, parameter TEXT, "
    "display_name TEXT, PRIMARY KEY (table_name, position));";

}  // namespace

std::string QuoteSqlIdentifier(const std::string& strName) {
    std::string strQuoted = "\"";
    for (char c : strName) {
        if (c == '\0') {
            break;
        }
        // The name a"b becomes "a""b" with its outer quotes.
        if (c == '"') {
            strQuoted += '"';
        }
        strQuoted += c;
    }
    strQuoted += '"';
    return strQuoted;
}

CSqliteOutputDatabase::CSqliteOutputDatabase(std::string strPath) : m_strPath(std::move(strPath)) {}

CSqliteOutputDatabase::~CSqliteOutputDatabase() {
    // SQLite usually gives a handle even when opening fails, and that one has to be closed too.
    if (m_pDb) {
        sqlite3_close_v2(m_pDb);
    }
}

std::string CSqliteOutputDatabase::DescribeError(const std::string& strWhat) const {
    // The message is that of the latest call on the connection, so ask for it before making
    // another. After a failed open, a null handle means SQLite could not allocate one.
    return "cannot " + strWhat + " the database " + m_strPath + ": " +
           (m_pDb ? sqlite3_errmsg(m_pDb) : "out of memory");
}

bool CSqliteOutputDatabase::Open(std::string& strError) {
    if (m_bOpened) {
        strError = m_strOpenError;
        return m_strOpenError.empty();
    }
    // Set before the attempt, so a failed open is not tried again.
    m_bOpened = true;
    // Without SQLite's own connection mutex, threads must take turns through GetMutex().
    const int nFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_strPath.c_str(), &m_pDb, nFlags, nullptr) != SQLITE_OK) {
        m_strOpenError = DescribeError("open");
        strError = m_strOpenError;
        return false;
    }
    // A file we did not write runs nothing of its own: no triggers, no functions with side
    // effects from its schema, no writes to its internals.
    sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Set before the first statements, so creating the metadata tables also waits for another
    // process.
    sqlite3_busy_timeout(m_pDb, kBusyTimeoutMs);
    // A negative cache size is in KiB: 65536 KiB is 64 MiB.
    if (sqlite3_exec(m_pDb, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_pDb, kMetadataSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_strOpenError = DescribeError("write");
        strError = m_strOpenError;
        return false;
    }
    return true;
}
