// Finds the external formatting functions that the selected parameters name. Each library
// file is loaded once per job and each function looked up once; a library that is refused,
// cannot be loaded or lacks the function gives a null function, its parameters no value,
// and a failure that says why.
//
// Only a file inside <app>/DB/ is ever loaded: the library name may hold no control
// character (NUL included), no path separator ('/' or '\') and no "..", the file's real
// path (links resolved) must lie inside the real path of <app>/DB/, and the loader's search
// path is never asked. The function must be one that the library itself defines.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formatters/OstrellFormatter.h"

// The file name the catalogue's library name stands for: ".dll" appended unless the name
// already ends in ".dll" (any case) or in ".so".
std::string GetFormatterFileName(const std::string& strDllName);

// Why a library name from the catalogue is refused before any file is looked at, or empty
// when it passes the rules above. The same for a function name (control characters only).
std::string CheckFormatterLibraryName(const std::string& strDllName);
std::string CheckFormatterFunctionName(const std::string& strFuncName);

// A library or function that gives no values, and why.
struct CFormatterFailure {
    std::string m_strDllName;  // as the catalogue names them
    std::string m_strFuncName;
    std::string m_strReason;  // "the library name holds a path separator", the loader's text...
    std::vector<std::size_t>
        m_params;  // positions in the selection of the parameters it leaves empty
};

class CFormatterLibraries {
  public:
    explicit CFormatterLibraries(std::string strAppFolder);

    // The function strFuncName of the library strDllName names, for the parameter at
    // position nParam of the selection; null (and a failure recorded) when it cannot be had.
    OstrellFormatFunction Find(const std::string& strDllName, const std::string& strFuncName,
                               std::size_t nParam);

    // One entry per library and function that failed, in the order first asked for.
    const std::vector<CFormatterFailure>& GetFailures() const { return m_failures; }
    std::vector<CFormatterFailure> TakeFailures() { return std::move(m_failures); }

  private:
    // The library's handle, or null with *pReason set.
    void* Load(const std::string& strDllName, std::string* pReason);

    struct CFound {
        OstrellFormatFunction pFunction = nullptr;
        std::size_t nFailure = 0;  // index into m_failures when pFunction is null
    };
    std::string m_strAppFolder;
    std::map<std::pair<std::string, std::string>, CFound> m_found;
    std::vector<CFormatterFailure> m_failures;
};
