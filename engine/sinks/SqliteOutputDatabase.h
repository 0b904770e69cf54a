// One SQLite database file that the tables of one or more jobs go to, with the metadata
// tables that describe them:
//   ostrell_logs        one row per log table: the log information, the reference and
//                       clock, the limits (raw and as text), rows, columns and outcome
//   ostrell_columns     the columns of each log table in order, with their types
//   ostrell_parameters  the parameters chosen for each log table, in the order chosen
// Jobs of one process share one object; each writes its table in one transaction while it
// holds GetMutex(). Other processes writing the same file wait for it (a busy timeout).
// The rollback journal is kept (no WAL), so that the file is one file, also on network
// disks.
#pragma once

#include <mutex>
#include <string>

struct sqlite3;

class CSqliteOutputDatabase {
  public:
    explicit CSqliteOutputDatabase(std::string strPath);
    ~CSqliteOutputDatabase();
    CSqliteOutputDatabase(const CSqliteOutputDatabase&) = delete;
    CSqliteOutputDatabase& operator=(const CSqliteOutputDatabase&) = delete;

    // Opens the file (creating it when absent) and the metadata tables, once; later calls
    // give the first call's result. Call with GetMutex() held.
    bool Open(std::string& strError);
    sqlite3* GetHandle() const { return m_pDb; }
    std::mutex& GetMutex() { return m_mutex; }
    const std::string& GetPath() const { return m_strPath; }
    // The database's last error, with the file's name: "cannot write the database X: ...".
    std::string DescribeError(const std::string& strWhat) const;

  private:
    std::string m_strPath;
    sqlite3* m_pDb = nullptr;
    bool m_bOpened = false;
    std::string m_strOpenError;
    std::mutex m_mutex;
};

// An identifier as SQL text: in double quotes, a double quote inside doubled, the text up to
// its first zero byte.
std::string QuoteSqlIdentifier(const std::string& strName);
