// Finds the external formatting functions that the selected parameters name. Each library
// file is loaded once per job and each function looked up once; a library that cannot be
// loaded or lacks the function gives a null function, and its parameters no value.
#pragma once

#include <string>

#include "formatters/OstrellFormatter.h"

// The file name the catalogue's library name stands for: ".dll" appended unless the name
// already ends in ".dll" (any case) or in ".so".
std::string GetFormatterFileName(const std::string& strDllName);

class CFormatterLibraries {
  public:
    // Looks the function up in the library that strDllName names: first in
    // strAppFolder/DB/, then (for a bare file name only, never relative to the working
    // folder) through the loader's ordinary search. Null when either step fails.
    OstrellFormatFunction Find(const std::string& strAppFolder, const std::string& strDllName,
                               const std::string& strFuncName);
};
