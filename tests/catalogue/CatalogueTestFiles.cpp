/*
 * Builds the paths of fixture files, runs SQL scripts on SQLite files and turns catalogue records
 * into tuples that tests can compare by value.
 */
#include "tests/catalogue/CatalogueTestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

const char* const kCreateExportParamsSql =
    "CREATE TABLE ExportParams (Group_Name TEXT, Message_Type TEXT, Parameter_Name TEXT, "
    "Func_Name TEXT, DLL_Name TEXT, Offset INTEGER, Size INTEGER, Display_Name TEXT);";

std::string FixtureCatalogue(const std::string& strName) {
    return std::string(OSTRELL_FIXTURES_DIR) + "/" + strName + "/ExportParameters.mdb";
}

std::string FixtureFile(const std::string& strName) {
    return std::string(OSTRELL_FIXTURES_DIR) + "/" + strName;
}

// The ASSERT macros need a function that returns void, and they leave only this function: the
// caller goes on after a failure.
void ExecuteSql(const std::string& strPath, const std::string& strSql) {
    sqlite3* pDatabase = nullptr;
    ASSERT_EQ(sqlite3_open(strPath.c_str(), &pDatabase), SQLITE_OK);
    char* pError = nullptr;
    const int nResult = sqlite3_exec(pDatabase, strSql.c_str(), nullptr, nullptr, &pError);
    // Copied before sqlite3_free releases the text; the pointer stays null when the script
    // succeeds.
    const std::string strError = pError ? pError : "";
    sqlite3_free(pError);
    sqlite3_close(pDatabase);
    // Checked last, so that a failing script still has its message freed and its database closed.
    ASSERT_EQ(nResult, SQLITE_OK) << strError;
}

// The list holds pointers, which would compare by address.
std::vector<CParamFields> FieldsOf(const CExportParamList& list) {
    std::vector<CParamFields> fields;
    for (const std::unique_ptr<CExportParam>& pParam : list) {
        fields.emplace_back(pParam->m_strGroupName, pParam->m_nMessageKind,
                            pParam->m_strParameterName, pParam->m_strFuncName, pParam->m_strDllName,
                            pParam->m_nOffset, pParam->m_nSize, pParam->m_bUseFunction,
                            pParam->m_strDisplayName);
    }
    return fields;
}
