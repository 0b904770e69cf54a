// Runs a program of the build with arguments (no shell) and collects its exit code and what
// it wrote to standard error.
#pragma once

#include <string>
#include <vector>

struct CProgramResult {
    int nExitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string strStderr;
};

CProgramResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args);
