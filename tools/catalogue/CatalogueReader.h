// Reads the ExportParams table as it is stored, every row and NULLs kept, through the
// table class.
#pragma once

#include <string>

#include "tools/catalogue/CatalogueRows.h"

struct CCatalogueTable {
    std::string m_strEngineName;
    CCatalogueRows m_rows;
};

// Throws CDbError when the table cannot be opened or read to its end.
CCatalogueTable ReadCatalogueTable(const std::string& strDatabasePath);
