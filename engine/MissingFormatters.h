// The formatting functions of a job's selection that were not found: their library could
// not be loaded or does not export the function, so their parameters' columns stay empty.
// The command-line converter warns about them; the window's outcome does not change.
#pragma once

#include <string>
#include <vector>

#include "catalogue/ExportParam.h"

class CExportRowLayout;
class CParamIndex;

struct CMissingFormatter {
    // As the catalogue names them (DLL_Name, Func_Name).
    std::string m_strLibrary;
    std::string m_strFunction;
    // Why it gives no values ("...: No such file or directory", "the library does not define
    // the function", a refused name), when the loader said.
    std::string m_strReason;
    // The column names of the parameters that use it, in selection order.
    std::vector<std::string> m_columns;
};

// One entry per library and function, in the order of their first parameter.
std::vector<CMissingFormatter> FindMissingFormatters(const CExportParamList& params,
                                                     const CParamIndex& index,
                                                     const CExportRowLayout& layout);
