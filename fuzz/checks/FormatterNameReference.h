// A plain reading of which formatter library and function names a catalogue row may use,
// written apart from engine/FormatterLibraries.* so that the fuzz check can compare them.
#pragma once

#include <string>

// True when the library name may be looked for in <app>/DB/: not empty, no byte below 0x20
// nor 0x7F, no '/' nor '\', no "..".
bool IsAllowedLibraryName(const std::string& strDllName);
// True when the function name may be looked up: not empty, no byte below 0x20 nor 0x7F.
bool IsAllowedFunctionName(const std::string& strFuncName);
// The file name in DB/: the name, with ".dll" appended unless it ends in ".dll" in any case
// or in ".so".
std::string LibraryFileName(const std::string& strDllName);
