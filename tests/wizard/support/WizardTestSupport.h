// Shared pieces of the wizard, settings and converter tests: parameter lists, application
// folders with real catalogue files, SQLite catalogues, and real log files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ExportParam.h"
#include "tests/support/TempDir.h"

// A parameter list from (display name, parameter name) pairs; every parameter is a DIAG
// parameter of the message "A__B__C" at offset 0, size 1.
CExportParamList MakeParams(const std::vector<std::pair<std::string, std::string>>& names);

// One row of the ExportParams table.
struct CCatalogueRow {
    std::string m_strGroupName;
    std::string m_strMessageType;
    std::string m_strParameterName;
    std::string m_strFuncName;
    std::string m_strDllName;
    std::int32_t m_nOffset;
    std::int32_t m_nSize;
    std::string m_strDisplayName;
};

// Writes a SQLite catalogue with the table ExportParams holding the rows in order.
void WriteSqliteCatalogue(const std::string& strPath, const std::vector<CCatalogueRow>& rows);

// An application folder in a fresh temporary folder: DB/ with the sample catalogue, message
// dictionary and formatter library of the build, and an empty "Data Converter Files/".
class CTestAppFolder {
  public:
    CTestAppFolder();
    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& strName) const { return m_dir.File(strName); }
    // Path() + "/Data Converter Files/"
    std::string OutputFolder() const;
    // Replaces DB/ExportParameters.mdb by a SQLite catalogue of these rows.
    void UseCatalogue(const std::vector<CCatalogueRow>& rows) const;

  private:
    CTempDir m_dir;
};

// Makes the application folder the process's one, with an empty catalogue object, for its
// lifetime; then the override is removed and the catalogue emptied again.
class CScopedAppFolder {
  public:
    explicit CScopedAppFolder(const std::string& strFolder);
    ~CScopedAppFolder();
    CScopedAppFolder(const CScopedAppFolder&) = delete;
    CScopedAppFolder& operator=(const CScopedAppFolder&) = delete;
};

// Writes a log of nMessages "Serving Cell Measurement" messages (DIAG ids 0x0101 0x0001 of
// the sample dictionary): message i has index i, SFN i % 65536, UE time stamp
// nFirstTime + i * nTimeStep, and Physical Cell Id i % 65536. Returns false when the file
// cannot be written.
bool WriteServingCellLog(const std::string& strPath, std::uint32_t nMessages,
                         std::uint32_t nFirstTime = 0, std::uint32_t nTimeStep = 1000);

// The lines of a text file, without their "\r\n" or "\n" ends.
std::vector<std::string> ReadLines(const std::string& strPath);
