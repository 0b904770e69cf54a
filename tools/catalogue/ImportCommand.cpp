#include "tools/catalogue/ImportCommand.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/catalogue/CatalogueCsv.h"
#include "tools/catalogue/SqliteCatalogueWriter.h"
#include "tools/catalogue/ToolCommon.h"

int RunImportCommand(const CImportOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!options.m_bForce &&
        std::filesystem::exists(std::filesystem::symlink_status(options.m_strOutput, error))) {
        err << ToolMessage("'" + options.m_strOutput +
                           "' already exists; add --force to replace it.");
        return TOOL_EXIT_FAILURE;
    }

    std::ifstream input(options.m_strInput, std::ios::binary);
    if (!input || std::filesystem::is_directory(options.m_strInput, error)) {
        err << ToolMessage("Cannot read '" + options.m_strInput +
                           "': " + (input ? "it is a folder" : std::strerror(errno)) + ".");
        return TOOL_EXIT_FAILURE;
    }
    std::ostringstream text;
    text << input.rdbuf();
    if (input.bad()) {
        err << ToolMessage("Cannot read '" + options.m_strInput + "'.");
        return TOOL_EXIT_FAILURE;
    }

    CCatalogueRows rows;
    try {
        rows = ParseCatalogueCsv(text.str());
    } catch (const CCsvError& csvError) {
        err << ToolMessage(options.m_strInput + ":" + std::to_string(csvError.GetLine()) + ": " +
                           csvError.what() + " Nothing was written.");
        return TOOL_EXIT_BAD_INPUT;
    }

    try {
        WriteSqliteCatalogue(rows, options.m_strOutput, options.m_bForce);
    } catch (const CCatalogueWriteError& writeError) {
        err << ToolMessage(writeError.what());
        return TOOL_EXIT_FAILURE;
    }
    out << "Wrote " << rows.size() << " rows to the SQLite catalogue " << options.m_strOutput
        << ".\n";
    return TOOL_EXIT_OK;
}
