// What the commands of ostrell-catalogue share: exit codes and where the catalogue is.
#pragma once

#include <string>

enum ToolExitCode {
    TOOL_EXIT_OK = 0,
    TOOL_EXIT_FAILURE = 1,    // the catalogue cannot be read, a file cannot be written
    TOOL_EXIT_BAD_INPUT = 2,  // a malformed CSV file or command line
};

// The catalogue a command reads: --file, else the one of --app-dir, else the one of the
// application folder.
struct CCatalogueSource {
    std::string m_strAppDir;
    std::string m_strFile;
};

std::string CataloguePathOf(const CCatalogueSource& source);

// "ostrell-catalogue: " + the message, as every command reports on its error stream.
std::string ToolMessage(const std::string& strMessage);
