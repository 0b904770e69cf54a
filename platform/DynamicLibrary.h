// The dynamic-library loader: open a shared library file, find a symbol that it defines, and
// ask whether a library is already loaded without loading it.
#pragma once

#include <string>

// Loads the library file at the absolute path strPath, with its symbols kept local. A path
// that does not start with '/' is refused, so the loader's search (LD_LIBRARY_PATH, the
// cache, the working folder) is never asked. Returns null on failure, with the reason in
// *pError when given. Libraries are never unloaded.
void* LoadDynamicLibrary(const std::string& strPath, std::string* pError = nullptr);

// The address of the symbol that the library itself defines, or null: a symbol that the
// look-up finds in one of its dependencies instead (libc's "system", say) is not its own.
void* FindLibrarySymbol(void* pLibrary, const char* pName);

// True when a library of that file name is already loaded into the process.
bool IsLibraryLoaded(const std::string& strFileName);
