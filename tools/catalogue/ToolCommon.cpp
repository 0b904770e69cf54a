/*
 * Resolves the catalogue options to one database path and puts the tool's name before messages.
 */
#include "tools/catalogue/ToolCommon.h"

#include "catalogue/ExportParamsSet.h"
#include "components/AppFolder.h"

std::string CataloguePathOf(const CCatalogueSource& source) {
    if (!source.m_strFile.empty()) {
        return source.m_strFile;
    }
    std::string strAppDir = source.m_strAppDir.empty() ? GetAppFolder() : source.m_strAppDir;
    // "/data//" becomes "/data"; the size test keeps "/" from becoming empty.
    while (strAppDir.size() > 1 && strAppDir.back() == '/') {
        strAppDir.pop_back();
    }
    return CExportParamsSet::DatabasePathIn(strAppDir);
}

std::string ToolMessage(const std::string& strMessage) {
    return "ostrell-catalogue: " + strMessage + "\n";
}
