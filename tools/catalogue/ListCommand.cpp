/*
 * Prints what the loader made of a catalogue: the accepted parameters in groups, then the rejected
 * rows. LoadExportParams fills a list and a report, and all output comes from these two. A
 * catalogue that cannot be opened or read to its end gives TOOL_EXIT_FAILURE, while rejected rows
 * alone leave the result at TOOL_EXIT_OK.
 */
#include "tools/catalogue/ListCommand.h"

#include "catalogue/ExportParamsSet.h"

namespace {

// Indexed by m_nMessageKind, so the order must follow its values: 0 gives DIAG, 2 gives DSP.
const char* const kKindNames[] = {"DIAG", "GKI", "DSP"};

// Only a count of 1 takes the singular: "1 row", but "0 rows".
std::string Plural(std::size_t nCount, const char* pOne, const char* pMany) {
    return std::to_string(nCount) + " " + (nCount == 1 ? pOne : pMany);
}

std::string DescribeParam(const CExportParam& param) {
    std::string strText = param.m_strParameterName + "  [" + kKindNames[param.m_nMessageKind] +
                          " " + param.m_strGroupName + ", ";
    // m_bUseFunction selects which pair is shown: the function and its DLL, or offset and size as
    // in "offset 4, size 2".
    if (param.m_bUseFunction) {
        strText += "function " + param.m_strFuncName + " in " + param.m_strDllName;
    } else {
        strText +=
            "offset " + std::to_string(param.m_nOffset) + ", size " + std::to_string(param.m_nSize);
    }
    return strText + "]";
}

// Groups follow runs of equal display names in table order, as in the wizard's tree, which
// starts from an empty previous name: leading parameters without a display name get no group
// and stand at the top level.
void PrintTree(const CExportParamList& params, std::ostream& out) {
    std::string strPrevious;
    bool bFirst = true;
    for (const std::unique_ptr<CExportParam>& pParam : params) {
        const std::string& strName = pParam->m_strDisplayName;
        // The names "", A, A, B, A print the top-level line, then the headings A, B and A again,
        // since only the previous name is compared. An empty name after A also differs and gets
        // the empty-name heading.
        if (strName != strPrevious) {
            out << (strName.empty() ? "(group with an empty display name)" : strName) << "\n";
            // With strPrevious empty at the start, this branch is taken only when the very first
            // parameter has no display name.
            strPrevious = strName;
        } else if (bFirst) {
            out << "(top level, no display name)\n";
        }
        bFirst = false;
        out << "    " << DescribeParam(*pParam) << "\n";
    }
}

}  // namespace

int RunListCommand(const CCatalogueSource& source, std::ostream& out, std::ostream& err) {
    CExportParamList params;
    CExportParamsLoadReport report;
    if (!LoadExportParams(params, &report, CataloguePathOf(source))) {
        err << ToolMessage(report.m_strOpenError);
        return TOOL_EXIT_FAILURE;
    }
    // Printed before the read error is tested, so a failed read still shows which file and engine
    // were used.
    out << "Catalogue " << report.m_strDatabasePath << " (" << report.m_strEngineName << ")\n";
    if (!report.m_strReadError.empty()) {
        err << ToolMessage(report.m_strReadError + " Reading stopped after row " +
                           std::to_string(report.m_nRowsRead) +
                           "; the catalogue counts as empty, so the wizard offers no "
                           "parameters.");
        return TOOL_EXIT_FAILURE;
    }
    out << Plural(static_cast<std::size_t>(report.m_nRowsRead), "row", "rows") << " read, "
        << Plural(params.size(), "parameter", "parameters") << " accepted, "
        << Plural(report.m_rejectedRows.size(), "row", "rows") << " rejected.\n";
    if (!params.empty()) {
        out << "\n";
        PrintTree(params, out);
    }
    if (!report.m_rejectedRows.empty()) {
        out << "\nRejected rows:\n";
        for (const CRejectedExportParamRow& row : report.m_rejectedRows) {
            out << "    row " << row.m_nRowNumber << " (" << row.m_strParameterName
                << "): " << row.m_strRule << "\n";
        }
    }
    return TOOL_EXIT_OK;
}
