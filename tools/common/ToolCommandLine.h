// The command-line conventions every tool shares: --version prints the project's version,
// --help and --version end with status 0, and every usage error ends with status 2.
#pragma once

namespace CLI {
class App;
}

// The status of a usage error: an unknown option, a missing or bad value, a conflict.
constexpr int kToolExitUsage = 2;

// "<tool> <version>": the version the project was built as.
const char* GetToolVersion();

// Adds --version to app, printing "<name> <version>".
void AddVersionOption(CLI::App& app);

// Parses the command line. Returns -1 when the tool goes on, else the status to end with:
// 0 after --help or --version (printed), kToolExitUsage after a usage error (told on stderr).
int ParseToolCommandLine(CLI::App& app, int argc, char** argv);
