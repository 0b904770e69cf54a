// ostrell-catalogue: lists, exports and imports parameter catalogues on the command line.
#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/FileSizeSignal.h"
#include "tools/catalogue/ExportCommand.h"
#include "tools/catalogue/ImportCommand.h"
#include "tools/catalogue/ListCommand.h"
#include "tools/common/ToolCommandLine.h"

namespace {

// The options write straight into source, which must therefore outlive the parsing. If neither is
// given both strings stay empty, and CataloguePathOf falls back to the application folder.
void AddSourceOptions(CLI::App& command, CCatalogueSource& source) {
    CLI::Option* pAppDir = command.add_option(
        "--app-dir", source.m_strAppDir,
        "Application folder whose DB/ExportParameters.mdb is read (default: OSTRELL_HOME, else "
        "the folder of this program)");
    CLI::Option* pFile = command.add_option("--file", source.m_strFile,
                                            "Catalogue database to read (Access or SQLite)");
    // Giving both is a command-line error; without this rule CataloguePathOf would take --file and
    // silently ignore --app-dir.
    pAppDir->excludes(pFile);
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    CLI::App app("Lists, exports and imports the parameter catalogue (the ExportParams table).",
                 "ostrell-catalogue");
    // Exactly one subcommand is required, which is why the last return of main needs no test.
    app.require_subcommand(1);

    // This and the two option structs below live in main's own scope because the parser keeps
    // references to their members until the command line has been read.
    CCatalogueSource listSource;
    CLI::App* pList = app.add_subcommand(
        "list", "Show the accepted parameters as the wizard groups them, and the rejected rows");
    AddSourceOptions(*pList, listSource);

    CExportOptions exportOptions;
    CLI::App* pExport = app.add_subcommand(
        "export", "Write every row of the table, as stored, as CSV (NULL as an unquoted NULL)");
    AddSourceOptions(*pExport, exportOptions.m_source);
    pExport->add_option("-o,--output", exportOptions.m_strOutput,
                        "CSV file to write (default or \"-\": standard output)");

    CImportOptions importOptions;
    CLI::App* pImport = app.add_subcommand("import", "Build a SQLite catalogue from a CSV file");
    pImport->add_option("--input", importOptions.m_strInput, "CSV file to read")->required();
    pImport->add_option("-o,--output", importOptions.m_strOutput, "Catalogue file to create")
        ->required();
    pImport->add_flag("--force", importOptions.m_bForce, "Replace an existing catalogue file");

    AddVersionOption(app);
    // A status of 0 or more ends the program with that exit code; a negative one means that a
    // command is to be run.
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }

    // A subcommand converts to true when it was named on the command line.
    if (*pList) {
        return RunListCommand(listSource, std::cout, std::cerr);
    }
    if (*pExport) {
        return RunExportCommand(exportOptions, std::cout, std::cerr);
    }
    // Neither list nor export was given, so the one required subcommand is import, and its two
    // required options are set.
    return RunImportCommand(importOptions, std::cout, std::cerr);
}
