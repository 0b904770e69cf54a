// The CPU limit a scheduler or container puts on the process's control group: the cores'
// worth of time it may use, from cgroup v2's cpu.max ("QUOTA PERIOD" or "max PERIOD") or
// cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (a quota of -1: no limit). The parsing
// functions take the files' contents, so that they can be tried on any text.
#pragma once

#include <string>
#include <vector>

// The whole cores a quota of nQuota per nPeriod allows (rounded up, at least 1); 0 when
// either is not positive (no limit).
unsigned CoresOfQuota(long long nQuota, long long nPeriod);

// The cores cpu.max allows; 0 for "max", an empty or malformed text.
unsigned ParseCpuMax(const std::string& strContents);

// The cores cpu.cfs_quota_us and cpu.cfs_period_us allow; 0 for a quota of -1 or a
// malformed text.
unsigned ParseCfsQuota(const std::string& strQuota, const std::string& strPeriod);

// The control-group paths of /proc/self/cgroup's contents: the cgroup v2 path (the "0::"
// line) and the cgroup v1 path of the "cpu" controller; empty when absent.
struct CCgroupPaths {
    std::string m_strUnified;
    std::string m_strCpu;
};
CCgroupPaths ParseProcCgroup(const std::string& strContents);

// The path and each of its ancestors up to "/", the path first.
std::vector<std::string> CgroupAncestors(const std::string& strPath);

// The lowest limit of the process's control group and its ancestors, read under
// strCgroupRoot (normally /sys/fs/cgroup); 0 when none is set or nothing can be read.
unsigned ReadCgroupCpuLimit(const std::string& strProcCgroup = "/proc/self/cgroup",
                            const std::string& strCgroupRoot = "/sys/fs/cgroup");
