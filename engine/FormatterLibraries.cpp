/*
 * Turns a library name and a function name into a callable pointer in stages: text checks on both
 * names, path resolution, a containment test, then the platform loader and the symbol lookup. Find
 * drives the stages and keeps the outcome per name pair, success or failure, so a pair goes
 * through them at most once. The checks return a reason string, empty meaning accepted, and Find
 * stores the reason in the failure entry. Nothing here locks the shared maps and lists, so calls
 * on one object must not overlap.
 */
#include "engine/FormatterLibraries.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/DynamicLibrary.h"

namespace {

// pSuffix must be in lower case, since only the text's characters are lowered before comparing.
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

bool HasControlCharacter(const std::string& strText) {
    for (char c : strText) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20,
        // refusing every non-ASCII name.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return true;
        }
    }
    return false;
}

// The real path (links resolved), or empty with *pReason set.
std::string RealPath(const std::string& strPath, std::string* pReason) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free deleter. It
    // fails for a path that does not exist, so a missing library file ends here.
    std::unique_ptr<char, decltype(&std::free)> pReal(::realpath(strPath.c_str(), nullptr),
                                                      &std::free);
    if (!pReal) {
        *pReason = strPath + ": " + std::strerror(errno);
        return std::string();
    }
    return pReal.get();
}

}  // namespace

std::string GetFormatterFileName(const std::string& strDllName) {
    if (EndsWithNoCase(strDllName, ".dll", 4)) {
        return strDllName;
    }
    // Unlike ".dll" this match is case-sensitive: "a.so" stays as it is, "a.SO" becomes
    // "a.SO.dll".
    if (strDllName.size() >= 3 && strDllName.compare(strDllName.size() - 3, 3, ".so") == 0) {
        return strDllName;
    }
    return strDllName + ".dll";
}

std::string CheckFormatterLibraryName(const std::string& strDllName) {
    if (strDllName.empty()) {
        return "the library name is empty";
    }
    if (HasControlCharacter(strDllName)) {
        return "the library name holds a control character";
    }
    if (strDllName.find_first_of("/\\") != std::string::npos) {
        return "the library name holds a path separator";
    }
    if (strDllName.find("..") != std::string::npos) {
        return "the library name holds \"..\"";
    }
    return std::string();
}

std::string CheckFormatterFunctionName(const std::string& strFuncName) {
    if (strFuncName.empty()) {
        return "the function name is empty";
    }
    if (HasControlCharacter(strFuncName)) {
        return "the function name holds a control character";
    }
    return std::string();
}

CFormatterLibraries::CFormatterLibraries(std::string strAppFolder)
    : m_strAppFolder(std::move(strAppFolder)) {}

void* CFormatterLibraries::Load(const std::string& strDllName, std::string* pReason) {
    std::string strRefusal = CheckFormatterLibraryName(strDllName);
    if (!strRefusal.empty()) {
        *pReason = strRefusal;
        return nullptr;
    }
    // The folder is resolved as well because the file's path will be: a link in the application
    // path would otherwise make the prefixes differ.
    std::string strFolder = RealPath(m_strAppFolder + "/DB", pReason);
    if (strFolder.empty()) {
        return nullptr;
    }
    std::string strFile =
        RealPath(m_strAppFolder + "/DB/" + GetFormatterFileName(strDllName), pReason);
    if (strFile.empty()) {
        return nullptr;
    }
    // Without the slash, a link leading to "/app/DB2/x.so" would pass as lying inside "/app/DB".
    strFolder += '/';
    if (strFile.compare(0, strFolder.size(), strFolder) != 0) {
        *pReason = "the library file " + strFile + " lies outside " + strFolder;
        return nullptr;
    }
    struct stat status = {};
    // Path resolution also succeeds for directories and devices, so the file type is tested
    // separately.
    if (::stat(strFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *pReason = "the library file " + strFile + " is not a regular file";
        return nullptr;
    }
    return LoadDynamicLibrary(strFile, pReason);
}

OstrellFormatFunction CFormatterLibraries::Find(const std::string& strDllName,
                                                const std::string& strFuncName,
                                                std::size_t nParam) {
    auto [it, bNew] = m_found.try_emplace({strDllName, strFuncName});
    CFound& found = it->second;
    if (bNew) {
        std::string strReason = CheckFormatterFunctionName(strFuncName);
        if (strReason.empty()) {
            if (void* pLibrary = Load(strDllName, &strReason)) {
                found.pFunction = reinterpret_cast<OstrellFormatFunction>(
                    FindLibrarySymbol(pLibrary, strFuncName.c_str()));
                if (!found.pFunction) {
                    strReason = "the library does not define the function";
                }
            }
        }
        if (!found.pFunction) {
            // Taken before the push, the size is the new entry's index. TakeFailures empties that
            // list, so it belongs after the last Find.
            found.nFailure = m_failures.size();
            m_failures.push_back({strDllName, strFuncName, strReason, {}});
        }
    }
    // Runs for repeated requests too: parameters 2 and 5 naming the same absent function share one
    // entry with m_params {2, 5}.
    if (!found.pFunction) {
        m_failures[found.nFailure].m_params.push_back(nParam);
    }
    return found.pFunction;
}
