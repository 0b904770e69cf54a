// The number of cores this process may run on: those of its CPU affinity (as taskset or a
// container's CPU set leaves it), no more than its control group's CPU limit allows (a
// scheduler's or container's CPU quota, cgroup v2 or v1), at least 1.
#pragma once

unsigned GetUsableCores();

// The affinity's cores limited by a CPU limit of nCgroupLimit cores (0: no limit).
unsigned LimitCores(unsigned nAffinityCores, unsigned nCgroupLimit);
