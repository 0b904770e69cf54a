#include "platform/UsableCores.h"

#include <sched.h>

#include <thread>

#include "platform/CgroupCpuLimit.h"

namespace {

unsigned GetAffinityCores() {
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

}  // namespace

unsigned LimitCores(unsigned nAffinityCores, unsigned nCgroupLimit) {
    unsigned nCores = nAffinityCores > 0 ? nAffinityCores : 1;
    if (nCgroupLimit > 0 && nCgroupLimit < nCores) {
        nCores = nCgroupLimit;
    }
    return nCores;
}

unsigned GetUsableCores() {
    // Read once: the limit does not change under a running conversion, and the engine asks
    // for every job.
    static const unsigned nCgroupLimit = ReadCgroupCpuLimit();
    return LimitCores(GetAffinityCores(), nCgroupLimit);
}
