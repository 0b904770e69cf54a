/*
 * Collects the selected parameters whose formatting function the index could not supply, merging
 * those that share a library and function: two such parameters give one entry with two columns.
 */
#include "engine/MissingFormatters.h"

#include "engine/ExportRow.h"
#include "engine/ParamIndex.h"

std::vector<CMissingFormatter> FindMissingFormatters(const CExportParamList& params,
                                                     const CParamIndex& index,
                                                     const CExportRowLayout& layout) {
    std::vector<CMissingFormatter> missing;
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        const CExportParam& param = *params[nParam];
        if (!param.m_bUseFunction || index.GetFunction(nParam)) {
            continue;
        }
        CMissingFormatter* pEntry = nullptr;
        for (CMissingFormatter& entry : missing) {
            if (entry.m_strLibrary == param.m_strDllName &&
                entry.m_strFunction == param.m_strFuncName) {
                pEntry = &entry;
            }
        }
        if (!pEntry) {
            missing.push_back({param.m_strDllName, param.m_strFuncName, {}, {}});
            // Taken after push_back, which may move the entries; each parameter searches afresh,
            // so no pointer is kept across a growth.
            pEntry = &missing.back();
            for (const CFormatterFailure& failure : index.GetFormatterFailures()) {
                if (failure.m_strDllName == param.m_strDllName &&
                    failure.m_strFuncName == param.m_strFuncName) {
                    // Without a matching failure the reason stays empty; with several, the last
                    // one stands.
                    pEntry->m_strReason = failure.m_strReason;
                }
            }
        }
        pEntry->m_columns.push_back(layout.GetParamName(nParam));
    }
    return missing;
}
