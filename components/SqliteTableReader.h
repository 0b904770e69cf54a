// Reads one table of a SQLite 3 file, opened read-only, in rowid order.
#pragma once

#include <string>
#include <vector>

#include "components/DbError.h"
#include "components/DbTableReader.h"

struct sqlite3;
struct sqlite3_stmt;

class CSqliteTableReader : public IDbTableReader {
  public:
    // Throws CDbError (DB_ERROR_OPEN) when the file or the table cannot be opened. Nothing is
    // ever written; bImmutable (for a file in WAL mode) also ignores other connections' locks
    // and -wal file, so that no -wal or -shm file is made.
    CSqliteTableReader(const std::string& strPath, const std::string& strTable,
                       bool bImmutable = false);
    ~CSqliteTableReader() override;
    CSqliteTableReader(const CSqliteTableReader&) = delete;
    CSqliteTableReader& operator=(const CSqliteTableReader&) = delete;

    std::string GetEngineName() const override;
    const std::vector<std::string>& GetColumnNames() const override;
    void Rewind() override;
    bool Fetch() override;
    const CDbValue& GetValue(std::size_t nColumn) const override;

  private:
    [[noreturn]] void Fail(DbErrorCode nCode, const std::string& strWhat) const;
    // The stored name of the table strTable names, matched without regard to case as SQLite
    // itself matches names.
    std::string FindTable(const std::string& strTable) const;

    std::string m_strPath;
    sqlite3* m_pDatabase = nullptr;
    sqlite3_stmt* m_pRows = nullptr;
    std::vector<std::string> m_columnNames;
    std::vector<CDbValue> m_values;
};

// The "file:" URI of a path, every byte but letters, digits and "/-._~" percent-encoded.
std::string MakeSqliteFileUri(const std::string& strPath);

// strName as a SQLite identifier: in double quotes, inner double quotes doubled.
std::string QuoteSqliteIdentifier(const std::string& strName);
