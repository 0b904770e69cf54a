/*
 * Builds the inputs the wizard tests run on: parameter lists, SQLite catalogues, temporary
 * application folders and binary logs. CTestAppFolder lays out a folder on disk, its catalogue can
 * be replaced through WriteSqliteCatalogue, and CScopedAppFolder points the process at the folder.
 * The application folder and the catalogue object are shared by the whole process, so scopes must
 * not overlap, and the folder has to outlive its scope.
 */
#include "tests/wizard/support/WizardTestSupport.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "logfile/LogWriter.h"
#include "tests/support/TestLog.h"

CExportParamList MakeParams(const std::vector<std::pair<std::string, std::string>>& names) {
    CExportParamList params;
    for (const auto& [strDisplay, strName] : names) {
        // The pair starts with the display name, but the constructor takes the parameter name
        // third and the display name last.
        params.push_back(std::make_unique<CExportParam>("A__B__C", MSG_KIND_DIAG, strName, "", "",
                                                        0, 1, false, strDisplay));
    }
    return params;
}

void WriteSqliteCatalogue(const std::string& strPath, const std::vector<CCatalogueRow>& rows) {
    // An old file has to go first: CREATE TABLE fails when the table is already there. Removing a
    // file that does not exist is no error.
    std::filesystem::remove(strPath);
    sqlite3* pDb = nullptr;
    if (sqlite3_open(strPath.c_str(), &pDb) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(pDb);
        throw std::runtime_error("cannot create " + strPath);
    }
    auto exec = [&](const char* pszSql) {
        if (sqlite3_exec(pDb, pszSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The message belongs to the connection, so it is copied before the close.
            std::string strError = sqlite3_errmsg(pDb);
            sqlite3_close(pDb);
            throw std::runtime_error(strError);
        }
    };
    exec(
        "CREATE TABLE ExportParams (Group_Name TEXT, Message_Type TEXT, Parameter_Name TEXT, "
        "Func_Name TEXT, DLL_Name TEXT, Offset INTEGER, Size INTEGER, Display_Name TEXT)");
    sqlite3_stmt* pInsert = nullptr;
    sqlite3_prepare_v2(pDb, "INSERT INTO ExportParams VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1,
                       &pInsert, nullptr);
    for (const CCatalogueRow& row : rows) {
        // A statement that has been stepped must be reset before it takes new values; on the first
        // pass this does nothing.
        sqlite3_reset(pInsert);
        sqlite3_bind_text(pInsert, 1, row.m_strGroupName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 2, row.m_strMessageType.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 3, row.m_strParameterName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 4, row.m_strFuncName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 5, row.m_strDllName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(pInsert, 6, row.m_nOffset);
        sqlite3_bind_int(pInsert, 7, row.m_nSize);
        sqlite3_bind_text(pInsert, 8, row.m_strDisplayName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(pInsert);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(pInsert);
    sqlite3_close(pDb);
}

CTestAppFolder::CTestAppFolder() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(OSTRELL_APP_DIR) / "DB";
    const fs::path target = fs::path(m_dir.Path()) / "DB";
    fs::create_directories(target);
    fs::create_directories(fs::path(m_dir.Path()) / "Data Converter Files");
    for (const char* pszName :
         {"ExportParameters.mdb", "MessageDictionary.txt", "SampleFormatters.dll"}) {
        // A sample file absent from the build is passed over, so the folder may lack it.
        if (fs::exists(source / pszName)) {
            fs::copy_file(source / pszName, target / pszName);
        }
    }
}

std::string CTestAppFolder::OutputFolder() const {
    return m_dir.Path() + "/Data Converter Files/";
}

void CTestAppFolder::UseCatalogue(const std::vector<CCatalogueRow>& rows) const {
    WriteSqliteCatalogue(m_dir.Path() + "/DB/ExportParameters.mdb", rows);
}

CScopedAppFolder::CScopedAppFolder(const std::string& strFolder) {
    // Cleared before the switch, so nothing loaded from an earlier folder is carried into this
    // one.
    CParamCatalog::Instance().Clear();
    SetAppFolder(strFolder);
}

CScopedAppFolder::~CScopedAppFolder() {
    CParamCatalog::Instance().Clear();
    SetAppFolder(std::string());
}

bool WriteServingCellLog(const std::string& strPath, std::uint32_t nMessages,
                         std::uint32_t nFirstTime, std::uint32_t nTimeStep) {
    CLogWriter writer;
    if (!OpenTestLog(writer, strPath)) {
        return false;
    }
    std::uint8_t data[20] = {};
    // Low byte first: 300 is 0x012C and is stored as 2C 01. put32 stores the low half first in the
    // same way.
    auto put16 = [&](std::size_t nAt, std::uint32_t n) {
        data[nAt] = static_cast<std::uint8_t>(n);
        data[nAt + 1] = static_cast<std::uint8_t>(n >> 8);
    };
    auto put32 = [&](std::size_t nAt, std::uint32_t n) {
        put16(nAt, n & 0xFFFF);
        put16(nAt + 2, n >> 16);
    };
    for (std::uint32_t i = 0; i < nMessages; ++i) {
        put16(0, 0);          // sub-kind: a diagnostic frame
        put16(2, i % 65536);  // SFN diag counter
        put16(4, 0x0101);     // ids of L1__MEAS__SERVING_CELL_IND
        put16(6, 0x0001);
        // Unsigned arithmetic wraps at 2^32: from 0 in steps of 1000, message 4294968 gets the
        // time 704.
        put32(8, nFirstTime + i * nTimeStep);
        put16(12, i % 65536);  // Physical Cell Id
        put32(14, 1000 + i);   // EARFCN
        data[18] = 40;         // RSRP Index
        data[19] = 10;         // RSRQ Index
        writer.WriteRecord(1, i, 1, data, sizeof(data));
    }
    return writer.Close();
}

std::vector<std::string> ReadLines(const std::string& strPath) {
    std::vector<std::string> lines;
    std::ifstream in(strPath, std::ios::binary);
    std::string strLine;
    // A last line without a line end counts, and a final line end adds no empty line: "a\r\n\r\nb"
    // gives a, an empty line and b. A file that cannot be opened gives no lines.
    while (std::getline(in, strLine)) {
        if (!strLine.empty() && strLine.back() == '\r') {
            strLine.pop_back();
        }
        lines.push_back(strLine);
    }
    return lines;
}
