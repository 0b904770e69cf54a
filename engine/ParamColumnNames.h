// The column name of each selected parameter. A parameter whose Parameter_Name no other
// parameter of the selection has keeps it as its column name. Parameters that share a
// Parameter_Name are told apart by their message: "Parameter_Name (Display_Name)", as the
// summary page lists them; when that text is still shared, the second and later of them in
// selection order get " (2)", " (3)", ... after it. So every parameter has a cell and a
// column of its own, and a selection without shared names keeps its names unchanged.
#pragma once

#include <string>
#include <vector>

#include "catalogue/ExportParam.h"

// The names in selection order, one per parameter.
std::vector<std::string> MakeParamColumnNames(const CExportParamList& params);
