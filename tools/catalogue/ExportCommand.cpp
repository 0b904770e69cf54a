/*
 * Reads the whole catalogue and formats it as one string before the destination is opened, so a
 * catalogue that cannot be read leaves an existing output file as it was. The text goes to the
 * given stream or to a named file. The confirmation line is printed only for a file, which keeps
 * the streamed CSV free of other text.
 */
#include "tools/catalogue/ExportCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "components/DbTable.h"
#include "platform/FileIdentity.h"
#include "tools/catalogue/CatalogueCsv.h"
#include "tools/catalogue/CatalogueReader.h"

int RunExportCommand(const CExportOptions& options, std::ostream& out, std::ostream& err) {
    const std::string strCatalogue = CataloguePathOf(options.m_source);
    // Writing the CSV over the catalogue (under any name or link) would destroy it.
    if (!options.m_strOutput.empty() && IsSameFile(options.m_strOutput, strCatalogue)) {
        err << ToolMessage("'" + options.m_strOutput + "' is the catalogue " + strCatalogue +
                           " itself; nothing was written.");
        return TOOL_EXIT_BAD_INPUT;
    }
    CCatalogueTable table;
    try {
        table = ReadCatalogueTable(strCatalogue);
    } catch (const CDbError& error) {
        err << ToolMessage(error.what());
        return TOOL_EXIT_FAILURE;
    }
    const std::string strCsv = FormatCatalogueCsv(table.m_rows);
    if (options.m_strOutput.empty() || options.m_strOutput == "-") {
        out << strCsv;
        // Flushed first, so that a failed write, on a full disk for example, shows in the stream's
        // state when the exit code is chosen.
        out.flush();
        return out ? TOOL_EXIT_OK : TOOL_EXIT_FAILURE;
    }

    std::ofstream file(options.m_strOutput, std::ios::binary | std::ios::trunc);
    if (!file) {
        err << ToolMessage("Cannot write '" + options.m_strOutput + "': " + std::strerror(errno) +
                           ".");
        return TOOL_EXIT_FAILURE;
    }
    file.write(strCsv.data(), static_cast<std::streamsize>(strCsv.size()));
    // Closing writes out what is still buffered, so the test must come after it to catch a failure
    // in the last part.
    file.close();
    if (!file) {
        // Leave no half-written table behind.
        err << ToolMessage("Cannot write '" + options.m_strOutput + "'.");
        std::remove(options.m_strOutput.c_str());
        return TOOL_EXIT_FAILURE;
    }
    out << "Wrote " << table.m_rows.size() << " rows of table ExportParams to "
        << options.m_strOutput << ".\n";
    return TOOL_EXIT_OK;
}
