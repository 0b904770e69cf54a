#include "engine/sinks/TidyColumns.h"

#include <set>

CTidyColumns::CTidyColumns(std::int32_t nReferenceKind, std::int32_t nTimeFormat,
                           const std::vector<std::string>& tableColumns)
    : m_nReferenceKind(nReferenceKind),
      m_nTimeFormat(nTimeFormat),
      m_nTableColumns(tableColumns.size()) {
    m_names = GetNumericReferenceNames(nReferenceKind, nTimeFormat);
    m_nReferenceColumns = m_names.size();
    std::set<std::string> used(m_names.begin(), m_names.end());
    for (std::size_t c = 1; c < tableColumns.size(); ++c) {
        const std::string strStem(UpToFirstZero(tableColumns[c]));
        std::string strName = strStem;
        for (int n = 2; !used.insert(strName).second; ++n) {
            strName = strStem + " (" + std::to_string(n) + ")";
        }
        m_names.push_back(strName);
    }
}

bool CTidyColumns::IsRowKept(const CTableReader& table) const {
    for (std::size_t c = 0; c < m_nTableColumns; ++c) {
        if (!UpToFirstZero(table.GetField(c)).empty()) {
            return true;
        }
    }
    return false;
}

void CTidyColumns::ReadRow(const CTableReader& table, std::vector<std::string_view>& fields) {
    fields.clear();
    if (table.HasReference()) {
        FormatNumericReference(table.GetReference(), m_nReferenceKind, m_nTimeFormat,
                               m_referenceTexts, m_referenceLengths);
        for (std::size_t i = 0; i < m_nReferenceColumns; ++i) {
            fields.emplace_back(m_referenceTexts[i], m_referenceLengths[i]);
        }
    } else {
        fields.insert(fields.end(), m_nReferenceColumns, std::string_view());
    }
    for (std::size_t c = 1; c < m_nTableColumns; ++c) {
        fields.push_back(UpToFirstZero(table.GetField(c)));
    }
}
