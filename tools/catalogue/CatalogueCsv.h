// The catalogue's CSV form: a header line naming the columns, then one line per row in table
// order. An unquoted NULL is a NULL cell; any other field, "NULL" and "" included, is a value.
#pragma once

#include <string>

#include "tools/catalogue/CatalogueRows.h"
#include "tools/catalogue/Csv.h"

// The CSV text of the rows: texts quoted when they are empty, read NULL, have white space at
// an end or hold a comma, a quote or a line break; integers bare; NULL as an unquoted NULL.
std::string FormatCatalogueCsv(const CCatalogueRows& rows);

// The rows of a catalogue CSV text. The header must name each of the eight columns once, in
// any order; other columns are ignored. Throws CCsvError with the line of the first fault: a
// malformed field, a record whose field count differs from the header's, or an Offset or
// Size that is neither a 32-bit whole number nor NULL.
CCatalogueRows ParseCatalogueCsv(const std::string& strText);
