#include "engine/ParamColumnNames.h"

#include <map>
#include <set>

std::vector<std::string> MakeParamColumnNames(const CExportParamList& params) {
    std::map<std::string, int> nameCounts;
    for (const auto& pParam : params) {
        ++nameCounts[pParam->m_strParameterName];
    }
    std::vector<std::string> names;
    names.reserve(params.size());
    for (const auto& pParam : params) {
        if (nameCounts[pParam->m_strParameterName] > 1) {
            names.push_back(pParam->m_strParameterName + " (" + pParam->m_strDisplayName + ")");
        } else {
            names.push_back(pParam->m_strParameterName);
        }
    }
    // The texts still shared: the first keeps it, the later ones are numbered from 2 in
    // selection order, skipping a number whose text another column already has.
    std::set<std::string> used(names.begin(), names.end());
    std::map<std::string, int> seen;
    for (std::string& strName : names) {
        int& nSeen = seen[strName];
        ++nSeen;
        if (nSeen == 1) {
            continue;
        }
        int nNumber = nSeen;
        std::string strNumbered = strName + " (" + std::to_string(nNumber) + ")";
        while (used.count(strNumbered) != 0) {
            strNumbered = strName + " (" + std::to_string(++nNumber) + ")";
        }
        // Later texts equal to the base keep counting on from this one.
        nSeen = nNumber;
        used.insert(strNumbered);
        strName = strNumbered;
    }
    return names;
}
