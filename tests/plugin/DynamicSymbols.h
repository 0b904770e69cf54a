// The symbols that a shared library defines in its dynamic symbol table (.dynsym), read
// from the ELF file itself.
#pragma once

#include <string>
#include <vector>

// The names, as stored (mangled), of the defined symbols: those with a section. Throws
// std::runtime_error for a file that is not a 64-bit little-endian ELF file.
std::vector<std::string> ReadDefinedDynamicSymbols(const std::string& strPath);

// The demangled name, or the name itself when it is not a mangled C++ name.
std::string Demangle(const std::string& strName);
