/*
 * Wraps the dl* calls so that loading takes an explicit path and a look-up accepts only a
 * library's own symbols. The handle from LoadDynamicLibrary is passed to FindLibrarySymbol, which
 * answers null for a null handle; IsLibraryLoaded works by name alone and keeps no reference.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

void* LoadDynamicLibrary(const std::string& strPath, std::string* pError) {
    // c_str() ends at the first null character, so a path containing one would make dlopen see a
    // shorter name.
    if (strPath.empty() || strPath.front() != '/' || strPath.find('\0') != std::string::npos) {
        if (pError) {
            *pError = "not an absolute path: " + std::string(strPath.c_str());
        }
        return nullptr;
    }
    void* pLibrary = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary && pError) {
        const char* pReason = ::dlerror();
        *pError = pReason ? pReason : "cannot load " + strPath;
    }
    return pLibrary;
}

void* FindLibrarySymbol(void* pLibrary, const char* pName) {
    if (!pLibrary) {
        return nullptr;
    }
    // dlsym on a handle searches the library and then its dependencies.
    void* pSymbol = ::dlsym(pLibrary, pName);
    if (!pSymbol) {
        return nullptr;
    }
    // The handle's link map is compared with that of the object containing the found address; they
    // differ when a dependency supplied the symbol.
    link_map* pOwn = nullptr;
    if (::dlinfo(pLibrary, RTLD_DI_LINKMAP, &pOwn) != 0 || !pOwn) {
        return nullptr;
    }
    Dl_info info = {};
    link_map* pFound = nullptr;
    if (::dladdr1(pSymbol, &info, reinterpret_cast<void**>(&pFound), RTLD_DL_LINKMAP) == 0 ||
        pFound != pOwn) {
        return nullptr;
    }
    return pSymbol;
}

bool IsLibraryLoaded(const std::string& strFileName) {
    void* pLibrary = ::dlopen(strFileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!pLibrary) {
        return false;
    }
    ::dlclose(pLibrary);  // drops only the reference RTLD_NOLOAD took
    return true;
}
