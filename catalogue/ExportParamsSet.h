// The row class of the ExportParams table and the loader that fills the catalogue from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ExportParam.h"
#include "components/DbTable.h"

class CExportParamsSet : public CDbTable {
  public:
    // The table of the catalogue database under the application folder, or of
    // strDatabasePath when that is not empty.
    explicit CExportParamsSet(std::string strDatabasePath = "");
    ~CExportParamsSet() override;

    // The catalogue database of an application folder: <folder>/DB/ExportParameters.mdb.
    static std::string DatabasePathIn(const std::string& strAppFolder);

    // The catalogue file of GetAppFolder() (or the one SetCatalogueFile set), or the path
    // given to the constructor.
    std::string GetDefaultConnect() const override;
    // "[ExportParams]"
    std::string GetDefaultSQL() const override;
    // Load: the eight columns into the members of the same names (NULL text reads "", NULL
    // Offset or Size -1). Store: writes them back, which the read-only table refuses.
    void DoFieldExchange(std::int32_t bLoad) override;

    // Checks the current row and, when it passes, appends a new CExportParam to the list
    // and returns true. Trims Group_Name, Message_Type, Func_Name and DLL_Name in place. On
    // rejection returns false and, when pstrFailedRule is given, sets it to the failed rule.
    bool AddExportParamRow(CExportParamList& list, std::string* pstrFailedRule = nullptr);

    std::string Group_Name;
    std::string Message_Type;
    std::string Parameter_Name;
    std::string Func_Name;
    std::string DLL_Name;
    std::int32_t Offset = -1;
    std::int32_t Size = -1;
    std::string Display_Name;

  private:
    std::string m_strDatabasePath;
    // Why the current row's Offset or Size could not be read (not a 32-bit whole number);
    // empty when both were read. Such a row is rejected.
    std::string m_strValueError;
};

// A row that the loader skipped, for tools that explain a catalogue.
struct CRejectedExportParamRow {
    std::int32_t m_nRowNumber = 0;  // 1-based, in table order
    std::string m_strParameterName;
    std::string m_strRule;  // the check that failed, as a sentence
};

// What one load found, beyond the accepted records.
struct CExportParamsLoadReport {
    std::string m_strDatabasePath;
    std::string m_strEngineName;  // empty when the table could not be opened
    // Why the table could not be opened (the open message was shown); empty when it opened.
    std::string m_strOpenError;
    // Why reading stopped before the end of the table; the load then counts as one of an
    // empty table and appends nothing. Empty when the table was read to its end.
    std::string m_strReadError;
    std::int32_t m_nRowsRead = 0;
    std::vector<CRejectedExportParamRow> m_rejectedRows;
};

// The text and caption of the message shown when the table cannot be opened.
extern const char* const kExportParamsOpenErrorText;
extern const char* const kExportParamsOpenErrorCaption;

// Reads every row of the ExportParams table and appends the accepted ones to list, in table
// order. When the table cannot be opened, shows kExportParamsOpenErrorText (warning, OK)
// and returns false. Otherwise returns true; when reading fails part way, the rows appended
// so far are taken back, as if the table had been empty. pReport, when given, receives the
// details; strDatabasePath, when not empty, replaces the catalogue under the application
// folder.
bool LoadExportParams(CExportParamList& list, CExportParamsLoadReport* pReport = nullptr,
                      const std::string& strDatabasePath = "");
