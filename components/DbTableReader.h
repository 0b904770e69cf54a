// The engine side of the table class: one reader per opened table, over an Access file
// (libmdb) or a SQLite file. Readers deliver the table's rows in stored order, every value as
// text with a NULL flag, and report failures as CDbError.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct CDbValue {
    bool m_bNull = true;
    std::string m_strText;  // the value as text; empty when NULL
};

class IDbTableReader {
  public:
    virtual ~IDbTableReader() = default;

    // "Access (Jet 4)", "SQLite 3", ...
    virtual std::string GetEngineName() const = 0;
    // The table's columns in table order.
    virtual const std::vector<std::string>& GetColumnNames() const = 0;
    // Positions before the first row.
    virtual void Rewind() = 0;
    // Makes the next row current; false when there is none. Throws CDbError (DB_ERROR_READ).
    virtual bool Fetch() = 0;
    // A value of the current row; nColumn indexes GetColumnNames().
    virtual const CDbValue& GetValue(std::size_t nColumn) const = 0;
};

// The kinds of database file, told apart by the file's first bytes.
enum DbFileKind { DB_FILE_UNKNOWN, DB_FILE_ACCESS, DB_FILE_SQLITE };

// Kind of a file from its first bytes (at least 20 are needed for Access, 16 for SQLite).
DbFileKind DbFileKindOfHeader(const std::string& strHeader);

// True unless a SQLite header's format versions (bytes 18 and 19) are both 1, the rollback
// journal's: a file in WAL mode or of a later format is read immutable.
bool SqliteHeaderSaysWal(const std::string& strHeader);

// Opens the table strTable of the database file strPath for reading. Throws CDbError
// (DB_ERROR_OPEN) with the reason: the file cannot be read, is neither an Access nor a SQLite
// database, is damaged, or has no such table.
std::unique_ptr<IDbTableReader> OpenDbTableReader(const std::string& strPath,
                                                  const std::string& strTable);
