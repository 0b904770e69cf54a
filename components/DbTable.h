// The table class of the shared-components library: reads one table of a catalogue database
// row by row. The database file is an Access file (Jet 4 is what the tests cover; a Jet 3
// file takes the same libmdb road untested) or a SQLite 3 file, told apart by
// its first bytes; both are only ever read.
//
// A row class derives from CDbTable, names the database file (GetDefaultConnect) and the table
// (GetDefaultSQL), and moves the current row's fields into its members in DoFieldExchange
// through the record set's GetFieldValue operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "components/DbError.h"

class IDbTableReader;

// Open options. Only reading is supported.
enum DbOpenOption : std::int32_t {
    DB_OPEN_READ_ONLY = 1,
};

// The rows of one opened table and the current row.
class CDbRecordset {
  public:
    CDbRecordset();
    ~CDbRecordset();
    CDbRecordset(const CDbRecordset&) = delete;
    CDbRecordset& operator=(const CDbRecordset&) = delete;

    bool IsOpen() const;
    // Non-zero when the table is open and its rows can be read (an empty table is ready too).
    std::int32_t IsReady() const;
    // True when the last move went past the last row. Throws CDbError when it cannot tell:
    // the record set is closed, no move has been made yet, or the database failed while the
    // last move read the next row.
    bool IsEOF() const;
    // Closes the record set; closing a closed one does nothing.
    void Close();

    // The 1-based number of the current row in table order; 0 before the first move.
    std::int32_t GetRowNumber() const;
    // "Access (Jet 3)", "Access (Jet 4)", "SQLite 3"; empty while closed.
    std::string GetEngineName() const;

    // The current row's value of the column of that name (exact name first, else the only
    // name that matches without regard to case). A NULL text reads as strIfNull, a NULL
    // integer as nIfNull. Throws CDbError: no current row, no such column, or (integers) a
    // value that is not a 32-bit whole number.
    void GetFieldValue(const std::string& strColumn, std::string& strValue,
                       const std::string& strIfNull = "") const;
    void GetFieldValue(const std::string& strColumn, std::int32_t& nValue,
                       std::int32_t nIfNull = -1) const;
    bool IsFieldNull(const std::string& strColumn) const;

    // The store direction of DoFieldExchange. The catalogue is opened read-only, so these
    // always throw CDbError (DB_ERROR_READ_ONLY).
    void SetFieldValue(const std::string& strColumn, const std::string& strValue);
    void SetFieldValue(const std::string& strColumn, std::int32_t nValue);

  private:
    friend class CDbTable;

    enum Position { POSITION_NONE, POSITION_ROW, POSITION_END, POSITION_FAILED };

    void Attach(std::unique_ptr<IDbTableReader> pReader);
    // Reads the next row (the first after a rewind); true when one became current.
    bool Advance(bool bRewind);
    std::size_t FindColumn(const std::string& strColumn) const;
    void RequireRow(const std::string& strColumn) const;

    std::unique_ptr<IDbTableReader> m_pReader;
    Position m_nPosition = POSITION_NONE;
    std::int32_t m_nRowNumber = 0;
    std::string m_strFailure;
};

// Base of a row class over one table.
class CDbTable {
  public:
    CDbTable();
    virtual ~CDbTable();
    CDbTable(const CDbTable&) = delete;
    CDbTable& operator=(const CDbTable&) = delete;

    // Path of the database file.
    virtual std::string GetDefaultConnect() const = 0;
    // The table, as "[Name]" or "Name".
    virtual std::string GetDefaultSQL() const = 0;
    // Moves the current row's fields into the members (bLoad non-zero) or back (zero).
    virtual void DoFieldExchange(std::int32_t bLoad) = 0;

    // Opens the table strQuery names, or GetDefaultSQL's table when strQuery is empty, in
    // the database GetDefaultConnect names. Only DB_OPEN_READ_ONLY is accepted. Returns true
    // when the table is open; throws CDbError (DB_ERROR_OPEN or DB_ERROR_STATE) otherwise.
    bool Open(const std::string& strQuery = "", std::int32_t nOption = DB_OPEN_READ_ONLY);
    // Make the first / the next row current and run DoFieldExchange(1) on it. Past the last
    // row nothing is loaded and IsEOF becomes true; a database failure while reading is
    // kept for IsEOF to report. Errors of DoFieldExchange pass through.
    void MoveFirst();
    void MoveNext();
    void Close();

    CDbRecordset& GetRecordset() { return m_recordset; }
    const CDbRecordset& GetRecordset() const { return m_recordset; }

  private:
    void Move(bool bFirst);

    CDbRecordset m_recordset;
};

// The table name of a query text: "[Name]" gives Name, a text without brackets is the name.
// Throws CDbError (DB_ERROR_OPEN) for an empty name or unbalanced brackets.
std::string TableNameOfQuery(const std::string& strQuery);
