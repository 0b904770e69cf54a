/*
 * Adds up the steal ticks that /proc/stat has counted since boot for the chosen cores and converts
 * them to seconds; the difference between two calls is the time lost in between.
 */
#include "bench/StolenTime.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

std::optional<double> StolenSeconds(const cpu_set_t& cores) {
    std::ifstream stat("/proc/stat");
    if (!stat) {
        return std::nullopt;
    }
    const long nTicksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (nTicksPerSecond <= 0) {
        return std::nullopt;
    }
    // "cpuN user nice system idle iowait irq softirq steal ..."
    unsigned long long nTicks = 0;
    bool bCounted = false;
    std::string strLine;
    while (std::getline(stat, strLine)) {
        int nCpu = -1;
        if (std::sscanf(strLine.c_str(), "cpu%d", &nCpu) != 1 || nCpu < 0 || nCpu >= CPU_SETSIZE ||
            !CPU_ISSET(nCpu, &cores)) {
            continue;
        }
        std::istringstream fields(strLine.substr(strLine.find(' ')));
        unsigned long long values[8] = {};
        for (unsigned long long& nValue : values) {
            fields >> nValue;
        }
        // A line with fewer than eight numbers has no steal column; the failed read gives no value
        // instead of a misleading 0.
        if (!fields) {
            return std::nullopt;
        }
        nTicks += values[7];
        bCounted = true;
    }
    if (!bCounted) {
        return std::nullopt;
    }
    // For example, 250 ticks at 100 per second are 2.5 s.
    return static_cast<double>(nTicks) / static_cast<double>(nTicksPerSecond);
}
