/*
 * Judges names byte by byte with its own ASCII tests, so the locale plays no part. LibraryFileName
 * only completes the ending and refuses nothing, so a name has to pass IsAllowedLibraryName
 * separately.
 */
#include "fuzz/checks/FormatterNameReference.h"

namespace {

bool IsControl(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control bytes.
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
}

bool HasControl(const std::string& strText) {
    for (char c : strText) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsAllowedLibraryName(const std::string& strDllName) {
    if (strDllName.empty() || HasControl(strDllName)) {
        return false;
    }
    for (std::size_t i = 0; i < strDllName.size(); ++i) {
        if (strDllName[i] == '/' || strDllName[i] == '\\') {
            return false;
        }
        if (i + 1 < strDllName.size() && strDllName[i] == '.' && strDllName[i + 1] == '.') {
            return false;
        }
    }
    return true;
}

bool IsAllowedFunctionName(const std::string& strFuncName) {
    return !strFuncName.empty() && !HasControl(strFuncName);
}

std::string LibraryFileName(const std::string& strDllName) {
    const std::size_t n = strDllName.size();
    // The length test comes first, as n - 4 would wrap around for shorter names. "X.DLL" stays as
    // it is, but "X.SO" becomes "X.SO.dll".
    if (n >= 4 && strDllName[n - 4] == '.' && Lower(strDllName[n - 3]) == 'd' &&
        Lower(strDllName[n - 2]) == 'l' && Lower(strDllName[n - 1]) == 'l') {
        return strDllName;
    }
    if (n >= 3 && strDllName.substr(n - 3) == ".so") {
        return strDllName;
    }
    return strDllName + ".dll";
}
