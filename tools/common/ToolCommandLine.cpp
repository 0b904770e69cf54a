/*
 * Gives a tool its version flag and folds CLI11's parse exceptions into one return value.
 */
#include "tools/common/ToolCommandLine.h"

#include <CLI/CLI.hpp>

const char* GetToolVersion() {
    return OSTRELL_VERSION;
}

void AddVersionOption(CLI::App& app) {
    app.set_version_flag("--version", app.get_name() + " " + GetToolVersion(),
                         "Print the version and exit");
}

int ParseToolCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for --help and --version too; exit() prints and returns 0 for those.
        const int nStatus = app.exit(error);
        return nStatus == 0 ? 0 : kToolExitUsage;
    }
    return -1;
}
