// ostrell-catalogue import: builds a SQLite catalogue from a CSV file.
#pragma once

#include <ostream>
#include <string>

struct CImportOptions {
    std::string m_strInput;
    std::string m_strOutput;
    bool m_bForce = false;  // replace an existing output file
};

int RunImportCommand(const CImportOptions& options, std::ostream& out, std::ostream& err);
