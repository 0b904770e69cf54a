#include "engine/FormatterLibraries.h"

#include <cctype>

#include "platform/DynamicLibrary.h"

namespace {

bool EndsWithNoCase(const std::string& strText, const char* pSuffix, std::size_t nSuffix) {
    if (strText.size() < nSuffix) {
        return false;
    }
    for (std::size_t i = 0; i < nSuffix; ++i) {
        unsigned char c = static_cast<unsigned char>(strText[strText.size() - nSuffix + i]);
        if (std::tolower(c) != pSuffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string GetFormatterFileName(const std::string& strDllName) {
    if (EndsWithNoCase(strDllName, ".dll", 4)) {
        return strDllName;
    }
    if (strDllName.size() >= 3 && strDllName.compare(strDllName.size() - 3, 3, ".so") == 0) {
        return strDllName;
    }
    return strDllName + ".dll";
}

OstrellFormatFunction CFormatterLibraries::Find(const std::string& strAppFolder,
                                                const std::string& strDllName,
                                                const std::string& strFuncName) {
    std::string strFile = GetFormatterFileName(strDllName);
    void* pLibrary = LoadDynamicLibrary(strAppFolder + "/DB/" + strFile);
    if (!pLibrary && strFile.find('/') == std::string::npos) {
        pLibrary = LoadDynamicLibrary(strFile);
    }
    if (!pLibrary) {
        return nullptr;
    }
    return reinterpret_cast<OstrellFormatFunction>(
        FindLibrarySymbol(pLibrary, strFuncName.c_str()));
}
