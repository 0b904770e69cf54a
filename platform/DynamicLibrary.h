// The dynamic-library loader: open a shared library file, find an exported symbol, and ask
// whether a library is already loaded without loading it.
#pragma once

#include <string>

// Loads the library at strPath (a path with a '/' is used as it stands; a bare file name
// goes through the loader's ordinary search). Returns null on failure, with the loader's
// reason in *pError when given. Libraries are never unloaded.
void* LoadDynamicLibrary(const std::string& strPath, std::string* pError = nullptr);

// The address of the exported symbol, or null.
void* FindLibrarySymbol(void* pLibrary, const char* pName);

// True when a library of that file name is already loaded into the process.
bool IsLibraryLoaded(const std::string& strFileName);
