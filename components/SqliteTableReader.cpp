#include "components/SqliteTableReader.h"

#include <sqlite3.h>

#include <cctype>

namespace {

// How long a read waits for a writer's lock to go before it fails.
constexpr int kBusyTimeoutMs = 2000;
// The longest text or statement a catalogue may hold (its texts are names of a few dozen
// bytes), and the most columns a table may have.
constexpr int kSqliteTextLimit = 1 << 20;
constexpr int kSqliteColumnLimit = 1000;

struct CStatement {
    sqlite3_stmt* m_pStatement = nullptr;
    ~CStatement() { sqlite3_finalize(m_pStatement); }
};

}  // namespace

std::string MakeSqliteFileUri(const std::string& strPath) {
    static const char kHex[] = "0123456789ABCDEF";
    // An absolute path gets an empty authority, so that "//x" stays a path.
    std::string strUri = !strPath.empty() && strPath.front() == '/' ? "file://" : "file:";
    for (char c : strPath) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            strUri += c;
        } else {
            strUri += '%';
            strUri += kHex[u >> 4];
            strUri += kHex[u & 0xF];
        }
    }
    return strUri;
}

std::string QuoteSqliteIdentifier(const std::string& strName) {
    std::string strQuoted = "\"";
    for (char c : strName) {
        if (c == '"') {
            strQuoted += '"';
        }
        strQuoted += c;
    }
    strQuoted += '"';
    return strQuoted;
}

CSqliteTableReader::CSqliteTableReader(const std::string& strPath, const std::string& strTable,
                                       bool bImmutable)
    : m_strPath(strPath) {
    // Read only, through a URI so that nothing in the path is taken for a parameter. A WAL
    // file is opened immutable: a read-only open would make its -wal and -shm files beside it.
    const std::string strUri =
        MakeSqliteFileUri(strPath) + (bImmutable ? "?mode=ro&immutable=1" : "?mode=ro");
    int nResult = sqlite3_open_v2(strUri.c_str(), &m_pDatabase,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (nResult != SQLITE_OK) {
        std::string strWhat = m_pDatabase ? sqlite3_errmsg(m_pDatabase) : sqlite3_errstr(nResult);
        sqlite3_close(m_pDatabase);
        m_pDatabase = nullptr;
        Fail(DB_ERROR_OPEN, strWhat + ".");
    }
    // A small hostile file must not make huge texts (a generated column, say) nor run
    // functions from its schema.
    sqlite3_limit(m_pDatabase, SQLITE_LIMIT_LENGTH, kSqliteTextLimit);
    sqlite3_limit(m_pDatabase, SQLITE_LIMIT_SQL_LENGTH, kSqliteTextLimit);
    sqlite3_limit(m_pDatabase, SQLITE_LIMIT_COLUMN, kSqliteColumnLimit);
    sqlite3_db_config(m_pDatabase, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_pDatabase, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(m_pDatabase, kBusyTimeoutMs);
    try {
        const std::string strStoredName = FindTable(strTable);
        // The name is only ever used quoted, never pasted into the statement as it stands.
        const std::string strSql =
            "SELECT * FROM " + QuoteSqliteIdentifier(strStoredName) + " ORDER BY rowid";
        if (sqlite3_prepare_v2(m_pDatabase, strSql.c_str(), -1, &m_pRows, nullptr) != SQLITE_OK) {
            Fail(DB_ERROR_OPEN, "table '" + strStoredName +
                                    "' cannot be read: " + sqlite3_errmsg(m_pDatabase) + ".");
        }
        const int nColumns = sqlite3_column_count(m_pRows);
        for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
            const char* pName = sqlite3_column_name(m_pRows, nColumn);
            m_columnNames.emplace_back(pName ? pName : "");
        }
        m_values.assign(m_columnNames.size(), CDbValue{});
    } catch (...) {
        sqlite3_finalize(m_pRows);
        sqlite3_close(m_pDatabase);
        throw;
    }
}

CSqliteTableReader::~CSqliteTableReader() {
    sqlite3_finalize(m_pRows);
    sqlite3_close(m_pDatabase);
}

void CSqliteTableReader::Fail(DbErrorCode nCode, const std::string& strWhat) const {
    throw CDbError(nCode, "Cannot read the SQLite database '" + m_strPath + "': " + strWhat);
}

std::string CSqliteTableReader::FindTable(const std::string& strTable) const {
    // An exact match wins over one that differs in case only.
    CStatement query;
    const char* pSql =
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
        "ORDER BY name = ?1 DESC LIMIT 1";
    if (sqlite3_prepare_v2(m_pDatabase, pSql, -1, &query.m_pStatement, nullptr) != SQLITE_OK) {
        Fail(DB_ERROR_OPEN, std::string(sqlite3_errmsg(m_pDatabase)) + ".");
    }
    sqlite3_bind_text(query.m_pStatement, 1, strTable.data(), static_cast<int>(strTable.size()),
                      SQLITE_TRANSIENT);
    int nResult = sqlite3_step(query.m_pStatement);
    if (nResult == SQLITE_DONE) {
        Fail(DB_ERROR_OPEN, "it has no table '" + strTable + "'.");
    }
    if (nResult != SQLITE_ROW) {
        Fail(DB_ERROR_OPEN, std::string(sqlite3_errmsg(m_pDatabase)) + ".");
    }
    const unsigned char* pName = sqlite3_column_text(query.m_pStatement, 0);
    return std::string(reinterpret_cast<const char*>(pName),
                       static_cast<std::size_t>(sqlite3_column_bytes(query.m_pStatement, 0)));
}

std::string CSqliteTableReader::GetEngineName() const {
    return "SQLite 3";
}

const std::vector<std::string>& CSqliteTableReader::GetColumnNames() const {
    return m_columnNames;
}

void CSqliteTableReader::Rewind() {
    sqlite3_reset(m_pRows);
}

bool CSqliteTableReader::Fetch() {
    int nResult = sqlite3_step(m_pRows);
    if (nResult == SQLITE_DONE) {
        return false;
    }
    if (nResult != SQLITE_ROW) {
        Fail(DB_ERROR_READ, std::string(sqlite3_errmsg(m_pDatabase)) + ".");
    }
    for (std::size_t nColumn = 0; nColumn < m_values.size(); ++nColumn) {
        const int nIndex = static_cast<int>(nColumn);
        CDbValue& value = m_values[nColumn];
        value.m_bNull = sqlite3_column_type(m_pRows, nIndex) == SQLITE_NULL;
        if (value.m_bNull) {
            value.m_strText.clear();
            continue;
        }
        const unsigned char* pText = sqlite3_column_text(m_pRows, nIndex);
        const int nBytes = sqlite3_column_bytes(m_pRows, nIndex);
        value.m_strText.assign(pText ? reinterpret_cast<const char*>(pText) : "",
                               pText ? static_cast<std::size_t>(nBytes) : 0);
    }
    return true;
}

const CDbValue& CSqliteTableReader::GetValue(std::size_t nColumn) const {
    return m_values.at(nColumn);
}
