/*
 * Joins an action, a path and a system text into one line: "Open", "/a" and "error /a: denied"
 * give "Open: /a: denied".
 */
#include "engine/OutcomeReason.h"

std::string MakePathReason(const std::string& strWhat, const std::string& strPath,
                           const std::string& strSystemText) {
    const std::string strMarker = strPath + ": ";
    const std::size_t nAt = strSystemText.find(strMarker);
    const std::string strReason =
        nAt == std::string::npos ? strSystemText : strSystemText.substr(nAt + strMarker.size());
    return strWhat + ": " + strPath + ": " + strReason;
}
