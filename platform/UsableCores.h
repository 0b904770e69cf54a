// The number of cores this process may run on: those of its CPU affinity (as taskset or a
// container's CPU set leaves it), at least 1.
#pragma once

unsigned GetUsableCores();
