// CPU time the hypervisor gave other machines while these cores were meant to run ours: the
// "steal" column of /proc/stat. On a shared virtual machine it tells a slow run from a slow
// converter.
#pragma once

#include <sched.h>

#include <optional>

// The stolen time of the given cores so far, in seconds; none where the kernel does not
// count it.
std::optional<double> StolenSeconds(const cpu_set_t& cores);
