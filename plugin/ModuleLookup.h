// The module looking itself up among the libraries loaded into the process, by its file
// name. Its resources are compiled in, so finding it changes nothing; not finding it means
// the module was built or installed under another name, which is reported.
#pragma once

#include <string>

// The module's file name on this platform.
extern const char* const kModuleFileName;  // "libOstrell.so"

// The text of the message shown when the module is not found.
std::string FormatModuleLookupMessage(const std::string& strSystemError,
                                      const std::string& strModuleName, const char* pszSourceFile,
                                      int nLine);

// True when a library of that file name is loaded. Otherwise shows the message box
// "Error in - Use Custom Resource" (error icon, no owner) with the loader's error text, the
// file name, and the source file and line of the check (pszSourceFile, nLine), and returns
// false.
bool LookUpModule(const std::string& strModuleName, const char* pszSourceFile, int nLine);
