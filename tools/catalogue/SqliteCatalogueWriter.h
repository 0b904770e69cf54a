// Writes a SQLite catalogue: the table ExportParams with the eight columns (Offset and Size
// INTEGER, the others TEXT) and the rows in order.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/catalogue/CatalogueRows.h"

class CCatalogueWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Builds the file beside strPath under a temporary name and moves it to strPath only when it
// is complete, so a failure leaves nothing behind. An existing strPath is replaced only when
// bReplace is set. Throws CCatalogueWriteError; the rows' integers must already be valid.
void WriteSqliteCatalogue(const CCatalogueRows& rows, const std::string& strPath, bool bReplace);
