/*
 * Builds a SQLite database under a temporary name and renames it to the target once it is
 * complete. The target is checked first; then the table is created, the rows are inserted in one
 * transaction, the database is closed and the file is moved. Every failure is thrown as
 * CCatalogueWriteError naming the target, not the temporary file. The order of the objects matters
 * while unwinding: the database is closed before its file is removed.
 */
#include "tools/catalogue/SqliteCatalogueWriter.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

const char* const kCreateTableSql =
    "CREATE TABLE ExportParams (Group_Name TEXT, Message_Type TEXT, Parameter_Name TEXT, "
    "Func_Name TEXT, DLL_Name TEXT, Offset INTEGER, Size INTEGER, Display_Name TEXT)";
// ?1 to ?8 stand in the order of kCatalogueColumns, because Insert binds by cell index; a change
// of order must be made in both.
const char* const kInsertRowSql =
    "INSERT INTO ExportParams (Group_Name, Message_Type, Parameter_Name, Func_Name, DLL_Name, "
    "Offset, Size, Display_Name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

[[noreturn]] void Fail(const std::string& strPath, const std::string& strWhat) {
    throw CCatalogueWriteError("Cannot write the catalogue '" + strPath + "': " + strWhat);
}

// A file under construction, removed (with any journal beside it) unless it was kept.
class CTemporaryFile {
  public:
    // The name is the target's with a suffix, which puts the file in the same folder and so lets a
    // plain rename move it.
    explicit CTemporaryFile(const std::string& strTarget) {
        std::vector<char> name(strTarget.begin(), strTarget.end());
        const char suffix[] = ".XXXXXX";
        // sizeof suffix is 8: seven characters and the terminating zero, which mkstemp needs
        // because it edits the name in place.
        name.insert(name.end(), suffix, suffix + sizeof suffix);
        const int nFile = ::mkstemp(name.data());
        if (nFile < 0) {
            Fail(strTarget, std::string("no file can be created in its folder (") +
                                std::strerror(errno) + ").");
        }
        // mkstemp makes the file private; give it the permissions of any new file.
        const mode_t nMask = ::umask(0);
        ::umask(nMask);
        ::fchmod(nFile, 0666 & ~nMask);
        ::close(nFile);
        m_strPath = name.data();
    }
    ~CTemporaryFile() {
        if (!m_bKept) {
            std::remove(m_strPath.c_str());
            std::remove((m_strPath + "-journal").c_str());
        }
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    const std::string& Path() const { return m_strPath; }
    void Keep() { m_bKept = true; }

  private:
    std::string m_strPath;
    bool m_bKept = false;
};

// Owns the connection and the one insert statement, which is prepared at the first row, when the
// table exists, and reused for the others.
class CSqliteFile {
  public:
    CSqliteFile(const std::string& strPath, const std::string& strTarget) : m_strTarget(strTarget) {
        // Without SQLITE_OPEN_CREATE the file must already be there; SQLite takes the empty file
        // from CTemporaryFile as a new database.
        if (sqlite3_open_v2(strPath.c_str(), &m_pDatabase, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            FailOnSqlite();
        }
    }
    ~CSqliteFile() {
        // The statement goes first, since sqlite3_close refuses while one is still open. Both
        // calls accept null, so nothing is released twice after Close().
        sqlite3_finalize(m_pInsert);
        sqlite3_close(m_pDatabase);
    }
    CSqliteFile(const CSqliteFile&) = delete;
    CSqliteFile& operator=(const CSqliteFile&) = delete;

    void Execute(const char* pSql) {
        if (sqlite3_exec(m_pDatabase, pSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            FailOnSqlite();
        }
    }

    void Insert(const CCatalogueRow& row) {
        if (!m_pInsert &&
            sqlite3_prepare_v2(m_pDatabase, kInsertRowSql, -1, &m_pInsert, nullptr) != SQLITE_OK) {
            FailOnSqlite();
        }
        // A statement that has been stepped takes no new bindings until it is reset. The old
        // bindings survive the reset, but the loop overwrites all eight.
        sqlite3_reset(m_pInsert);
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            const CCatalogueCell& cell = row.m_cells[nColumn];
            // SQL parameters count from 1, so Offset, cell 5, is bound to ?6.
            const int nParameter = static_cast<int>(nColumn + 1);
            std::int32_t nValue = 0;
            int nResult = SQLITE_OK;
            if (cell.m_bNull) {
                nResult = sqlite3_bind_null(m_pInsert, nParameter);
            } else if (IsCatalogueIntegerColumn(nColumn)) {
                if (!ParseCatalogueInteger(cell.m_strText, nValue)) {
                    Fail(m_strTarget, std::string(kCatalogueColumns[nColumn]) + " '" +
                                          cell.m_strText + "' is not a whole number.");
                }
                nResult = sqlite3_bind_int(m_pInsert, nParameter, nValue);
            } else {
                // SQLITE_TRANSIENT makes SQLite copy the text, and the explicit length means no
                // terminating zero is looked for.
                nResult =
                    sqlite3_bind_text(m_pInsert, nParameter, cell.m_strText.data(),
                                      static_cast<int>(cell.m_strText.size()), SQLITE_TRANSIENT);
            }
            if (nResult != SQLITE_OK) {
                FailOnSqlite();
            }
        }
        if (sqlite3_step(m_pInsert) != SQLITE_DONE) {
            FailOnSqlite();
        }
    }

    // Unlike the destructor, this reports a failed close. m_pDatabase is cleared only after
    // success, so FailOnSqlite can still ask it for the message.
    void Close() {
        sqlite3_finalize(m_pInsert);
        m_pInsert = nullptr;
        if (sqlite3_close(m_pDatabase) != SQLITE_OK) {
            FailOnSqlite();
        }
        m_pDatabase = nullptr;
    }

  private:
    [[noreturn]] void FailOnSqlite() const {
        Fail(m_strTarget, std::string(m_pDatabase ? sqlite3_errmsg(m_pDatabase)
                                                  : "SQLite cannot open the file") +
                              ".");
    }

    std::string m_strTarget;
    sqlite3* m_pDatabase = nullptr;
    sqlite3_stmt* m_pInsert = nullptr;
};

// Moves the finished file into place; without bReplace an existing target is kept.
void MoveIntoPlace(const std::string& strFrom, const std::string& strTo, bool bReplace) {
    if (!bReplace) {
        // RENAME_NOREPLACE joins the test and the move in one step, so a file that appeared at the
        // target while the database was being built is kept.
        if (::renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) ==
            0) {
            return;
        }
        if (errno == EEXIST) {
            Fail(strTo, "the file already exists.");
        }
        // EINVAL and ENOSYS mean that the flag or the call is not supported, and lead on to the
        // plain rename; other errors end the write.
        if (errno != EINVAL && errno != ENOSYS) {
            Fail(strTo, std::strerror(errno) + std::string("."));
        }
        // The file system cannot refuse to replace by itself.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(strTo, error))) {
            Fail(strTo, "the file already exists.");
        }
    }
    // Replaces an existing target in one step: other programs find the old file or the complete
    // new one.
    if (std::rename(strFrom.c_str(), strTo.c_str()) != 0) {
        Fail(strTo, std::strerror(errno) + std::string("."));
    }
}

}  // namespace

void WriteSqliteCatalogue(const CCatalogueRows& rows, const std::string& strPath, bool bReplace) {
    std::error_code error;
    // The status is that of the name itself: a symbolic link counts as existing, and with bReplace
    // the link is replaced, not the file it points to.
    const std::filesystem::file_status status = std::filesystem::symlink_status(strPath, error);
    // Refused even with bReplace, and before any work is done, since a file cannot be renamed over
    // a folder.
    if (std::filesystem::is_directory(status)) {
        Fail(strPath, "it is a folder.");
    }
    if (!bReplace && std::filesystem::exists(status)) {
        Fail(strPath, "the file already exists.");
    }

    // Declared outside the block below, so it is destroyed after the connection.
    CTemporaryFile file(strPath);
    {
        CSqliteFile database(file.Path(), strPath);
        // The file is thrown away whole when anything fails, so no journal is kept on disk.
        database.Execute("PRAGMA journal_mode = MEMORY");
        database.Execute(kCreateTableSql);
        // One transaction spans all the inserts; otherwise each row would be committed on its own,
        // which is much slower.
        database.Execute("BEGIN");
        for (const CCatalogueRow& row : rows) {
            database.Insert(row);
        }
        database.Execute("COMMIT");
        // Must come before the move, so that a failed close throws while the target is still
        // untouched.
        database.Close();
    }
    MoveIntoPlace(file.Path(), strPath, bReplace);
    // Reached only after the move; the temporary name is no longer this object's to remove.
    file.Keep();
}
