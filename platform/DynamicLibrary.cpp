#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

void* LoadDynamicLibrary(const std::string& strPath, std::string* pError) {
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
    return ::dlsym(pLibrary, pName);
}

bool IsLibraryLoaded(const std::string& strFileName) {
    void* pLibrary = ::dlopen(strFileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!pLibrary) {
        return false;
    }
    ::dlclose(pLibrary);  // drops only the reference RTLD_NOLOAD took
    return true;
}
