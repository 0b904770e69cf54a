/*
 * Reads a CSV file, parses all of it and hands the rows to the SQLite writer. Each stage ends the
 * command when it fails, so the writer is not called for a malformed file. Parse faults return
 * TOOL_EXIT_BAD_INPUT; an unreadable input, a refused output or a failed write returns
 * TOOL_EXIT_FAILURE.
 */
#include "tools/catalogue/ImportCommand.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/RegularFile.h"
#include "tools/catalogue/CatalogueCsv.h"
#include "tools/catalogue/SqliteCatalogueWriter.h"
#include "tools/catalogue/ToolCommon.h"

namespace {

// The largest CSV file imported; a catalogue of ten thousand rows is about a megabyte.
constexpr std::uint64_t kMaxImportBytes = std::uint64_t{256} << 20;

}  // namespace

int RunImportCommand(const CImportOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    // Refuses before the input is read. symlink_status does not follow links, so even a link to
    // nothing counts as an existing output.
    if (!options.m_bForce &&
        std::filesystem::exists(std::filesystem::symlink_status(options.m_strOutput, error))) {
        err << ToolMessage("'" + options.m_strOutput +
                           "' already exists; add --force to replace it.");
        return TOOL_EXIT_FAILURE;
    }

    // A named pipe or a device is refused rather than waited on or read without end.
    std::string strText;
    std::string strError;
    // The limit, 256 << 20, is 268,435,456 bytes.
    if (!ReadRegularFile(options.m_strInput, kMaxImportBytes, strText, strError)) {
        err << ToolMessage("Cannot read '" + options.m_strInput + "': " + strError + ".");
        return TOOL_EXIT_FAILURE;
    }

    CCatalogueRows rows;
    try {
        rows = ParseCatalogueCsv(strText);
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
