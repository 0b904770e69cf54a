// ostrell-catalogue export: the ExportParams table, every row as stored, as CSV.
#pragma once

#include <ostream>
#include <string>

#include "tools/catalogue/ToolCommon.h"

struct CExportOptions {
    CCatalogueSource m_source;
    std::string m_strOutput;  // empty: standard output
};

int RunExportCommand(const CExportOptions& options, std::ostream& out, std::ostream& err);
