/*
 * Turns a finished table into the columns and fields that the analysis outputs write. The
 * constructor settles the column names once; ReadRow then fills the caller's fields in that same
 * order from the table's current row, reference numbers first. ParseTidyInteger stands apart and
 * keeps no state.
 */
#include "engine/sinks/TidyColumns.h"

#include <charconv>
#include <set>

CTidyColumns::CTidyColumns(std::int32_t nReferenceKind, std::int32_t nTimeFormat,
                           const std::vector<std::string>& tableColumns)
    : m_nReferenceKind(nReferenceKind),
      m_nTimeFormat(nTimeFormat),
      m_nTableColumns(tableColumns.size()) {
    m_names = GetNumericReferenceNames(nReferenceKind, nTimeFormat);
    m_nReferenceColumns = m_names.size();
    std::set<std::string> used(m_names.begin(), m_names.end());
    // Column 0 is the reference text, which the numeric reference columns replace.
    for (std::size_t c = 1; c < tableColumns.size(); ++c) {
        const std::string strStem(UpToFirstZero(tableColumns[c]));
        std::string strName = strStem;
        // Reference names and names made here count as taken too: after "A" and "A (2)", another
        // "A" becomes "A (3)".
        for (int n = 2; !used.insert(strName).second; ++n) {
            strName = strStem + " (" + std::to_string(n) + ")";
        }
        m_names.push_back(strName);
    }
}

bool CTidyColumns::ReadRow(const CTableReader& table, std::vector<std::string_view>& fields) {
    // Drops the parameter fields of the previous row; the reference slots keep stale views until
    // they are set below.
    fields.resize(m_nReferenceColumns);
    bool bAnyText = false;
    for (std::size_t c = 1; c < m_nTableColumns; ++c) {
        const std::string_view text = UpToFirstZero(table.GetField(c));
        bAnyText = bAnyText || !text.empty();
        fields.push_back(text);
    }
    if (table.HasReference()) {
        FormatNumericReference(table.GetReference(), m_nReferenceKind, m_nTimeFormat,
                               m_referenceTexts, m_referenceLengths);
        for (std::size_t i = 0; i < m_nReferenceColumns; ++i) {
            fields[i] = std::string_view(m_referenceTexts[i], m_referenceLengths[i]);
        }
        // A row with a reference is kept even when its parameters are all empty.
        return true;
    }
    for (std::size_t i = 0; i < m_nReferenceColumns; ++i) {
        fields[i] = std::string_view();
    }
    // A row without a raw reference may still show a reference text (never in practice).
    return bAnyText || (m_nTableColumns > 0 && !UpToFirstZero(table.GetField(0)).empty());
}

bool ParseTidyInteger(std::string_view text, std::int64_t& nValue) {
    const std::size_t nDigits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    // The 64-bit limits have 19 digits; from_chars still refuses 9223372036854775808, which also
    // has 19.
    if (nDigits == 0 || nDigits > 19) {
        return false;
    }
    const char* pDigits = text.data() + (text.size() - nDigits);
    if (pDigits[0] == '0' && (nDigits > 1 || text[0] == '-')) {
        return false;
    }
    const char* pEnd = text.data() + text.size();
    auto [p, error] = std::from_chars(text.data(), pEnd, nValue);
    // "12x" stops before the end and gives false, though nValue is already 12.
    return error == std::errc() && p == pEnd;
}
