// Rewriting CSV lines written under an earlier column list for a later one, for tables whose
// rows a template writes (engine/RowTemplate.h): there a column's text depends only on its
// name and the row, so a line of a finished row keeps every field whose column the later
// list still has. A column the later list adds shows nothing for a row finished before it
// came, except "<name>1" where the earlier list had the parameter's own column "<name>": the
// single value shown there moves to it. (A row that held several values of a parameter had
// the parameter's numbered columns already when it was finished.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ExportRow.h"

// For each column of the later list, the column of the earlier list whose field it takes,
// or -1 for an empty field.
using CColumnMap = std::vector<std::int32_t>;

CColumnMap MapColumns(const std::vector<std::string>& earlier,
                      const std::vector<std::string>& later, const CExportRowLayout& layout);
// The map from the first list to the third, given the maps from the first to the second and
// from the second to the third.
CColumnMap ComposeColumnMaps(const CColumnMap& firstToSecond, const CColumnMap& secondToThird);

// Appends the whole lines at the start of text, each of nColumns fields, rewritten by the map,
// and returns the bytes they took: a line cut short at the end of the text is left for the
// caller to complete. Throws std::runtime_error when the text holds something else.
std::size_t RemapWholeLines(std::string_view text, std::size_t nColumns, const CColumnMap& map,
                            std::string& strOut);
