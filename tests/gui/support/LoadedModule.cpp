#include "tests/gui/support/LoadedModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

void LoadExportModule() {
    static std::once_flag s_loaded;
    std::call_once(s_loaded, [] {
        // Its own symbols are all local, so nothing of it mixes with the test's copy.
        if (!::dlopen(OSTRELL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {
            const char* pszError = ::dlerror();
            std::fprintf(stderr, "cannot load the export module: %s\n",
                         pszError ? pszError : OSTRELL_MODULE_PATH);
            std::abort();
        }
    });
}
