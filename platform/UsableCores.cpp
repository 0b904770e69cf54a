#include "platform/UsableCores.h"

#include <sched.h>

#include <thread>

unsigned GetUsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        int nCount = CPU_COUNT(&cores);
        if (nCount > 0) {
            return static_cast<unsigned>(nCount);
        }
    }
    unsigned nCount = std::thread::hardware_concurrency();
    return nCount > 0 ? nCount : 1;
}
