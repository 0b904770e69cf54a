// Preloaded into ostrell-convert by the tests (LD_PRELOAD): pthread_create succeeds for the
// first N calls of the process, N from OSTRELL_TEST_THREADS_ALLOWED, and fails with EAGAIN
// after them, as it does when `ulimit -u` or memory allows no more threads. Without the
// variable every call goes through.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> g_nCalls{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) int pthread_create(
    pthread_t* pThread, const pthread_attr_t* pAttributes, void* (*pStart)(void*), void* pArg) {
    static const CreateFunction pReal =
        reinterpret_cast<CreateFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
    const char* pszAllowed = std::getenv("OSTRELL_TEST_THREADS_ALLOWED");
    if (pszAllowed && g_nCalls.fetch_add(1) >= std::atol(pszAllowed)) {
        return EAGAIN;
    }
    return pReal(pThread, pAttributes, pStart, pArg);
}
