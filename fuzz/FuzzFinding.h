// What every fuzz target does with its check's result: a non-empty text is a finding, told
// on stderr before the process aborts, so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void AbortOnFinding(const std::string& strFinding) {
    if (!strFinding.empty()) {
        std::fprintf(stderr, "\n==== fuzz finding ====\n%s\n", strFinding.c_str());
        std::abort();
    }
}
