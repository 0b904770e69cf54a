#include "engine/ValueList.h"

CValueList::CValueList() {
    m_formatterList.context = this;
    m_formatterList.append = &CValueList::AppendFromFormatter;
}

void CValueList::Append(std::string_view value) {
    if (m_nCount == m_values.size()) {
        m_values.emplace_back();
    }
    m_values[m_nCount++].assign(value.data(), value.size());
}

void CValueList::AppendFromFormatter(OstrellValueList* pList, const char* pText,
                                     std::size_t nLength) {
    if (!pList || !pList->context) {
        return;
    }
    static_cast<CValueList*>(pList->context)
        ->Append(std::string_view(pText ? pText : "", pText ? nLength : 0));
}
