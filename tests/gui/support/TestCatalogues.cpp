/*
 * Writes a one-table SQLite catalogue, one row per parameter, with a single prepared insert inside
 * one transaction. The two name functions are public so that a test can work out the texts to
 * expect.
 */
#include "tests/gui/support/TestCatalogues.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

std::string LongGroupName(int nGroup) {
    return "Serving Cell Measurement Group With A Very Long Display Name Number " +
           std::to_string(nGroup);
}

std::string LongParameterName(int nParam) {
    return "Reference Signal Received Power Of The Serving Cell Measured On Antenna Port " +
           std::to_string(nParam);
}

void WriteLongNameCatalogue(const std::string& strPath, int nParams) {
    // CREATE TABLE would fail on a file that already holds the table.
    std::filesystem::remove(strPath);
    sqlite3* pDb = nullptr;
    if (sqlite3_open(strPath.c_str(), &pDb) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(pDb);
        throw std::runtime_error("cannot create " + strPath);
    }
    auto exec = [pDb](const char* pszSql) {
        if (sqlite3_exec(pDb, pszSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(pDb));
        }
    };
    exec(
        "CREATE TABLE ExportParams (Group_Name TEXT, Message_Type TEXT, Parameter_Name TEXT, "
        "Func_Name TEXT, DLL_Name TEXT, Offset INTEGER, Size INTEGER, Display_Name TEXT)");
    exec("BEGIN");
    sqlite3_stmt* pInsert = nullptr;
    // The placeholders are Group_Name, Parameter_Name, Offset and Display_Name: the message name
    // goes into Group_Name and the long group name into Display_Name.
    sqlite3_prepare_v2(pDb, "INSERT INTO ExportParams VALUES (?, 'DIAG', ?, '', '', ?, 2, ?)", -1,
                       &pInsert, nullptr);
    for (int i = 0; i < nParams; ++i) {
        const std::string strName = LongParameterName(i);
        // Parameter 23 falls in group 2 and gets offset (23 % 8) * 2 = 14; offsets repeat after
        // eight parameters.
        const std::string strGroup = LongGroupName(i / 10);
        sqlite3_reset(pInsert);
        sqlite3_bind_text(pInsert, 1, "L1__MEAS__SERVING_CELL_IND", -1, SQLITE_STATIC);
        sqlite3_bind_text(pInsert, 2, strName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(pInsert, 3, (i % 8) * 2);
        sqlite3_bind_text(pInsert, 4, strGroup.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(pInsert);
    }
    // The statement must be finalized before the close, which SQLite refuses while one is open.
    sqlite3_finalize(pInsert);
    exec("COMMIT");
    sqlite3_close(pDb);
}
