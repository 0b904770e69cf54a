/*
 * Keeps numbers and texts as entries in order, with the list's own texts in one growing buffer
 * that entries point into. Formatters append through a C-style callback whose context is the list,
 * and numbers become digits when they are read.
 */
#include "engine/ValueList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ReferenceText.h"

CValueList::CValueList() : m_texts(64) {
    m_formatterList.context = this;
    m_formatterList.append = &CValueList::AppendFromFormatter;
}

void CValueList::AppendNumber(std::uint32_t nValue) {
    CEntry& entry = NextEntry();
    entry.bNumber = true;
    entry.nNumber = nValue;
}

void CValueList::GrowTexts(std::size_t n) {
    // From 64 bytes with 60 in use, 10 more give 128 by doubling, while 100 more give the 160
    // needed.
    std::vector<char> texts(std::max(2 * m_texts.size(), m_nTextBytes + n));
    std::memcpy(texts.data(), m_texts.data(), m_nTextBytes);
    // The list's own texts move with them, while the old buffer is still there.
    for (std::size_t i = 0; i < m_nCount; ++i) {
        CEntry& entry = m_entries[i];
        // Other texts lie outside this buffer, so their pointers stay.
        if (!entry.bNumber && entry.bInTexts) {
            entry.pText = texts.data() + (entry.pText - m_texts.data());
        }
    }
    m_texts.swap(texts);
}

std::string_view CValueList::GetText(std::size_t i, char* pBuffer) const {
    const CEntry& entry = m_entries[i];
    if (!entry.bNumber) {
        return GetString(i);
    }
    return std::string_view(pBuffer, FormatDecimal(entry.nNumber, pBuffer));
}

void CValueList::AppendFromFormatter(OstrellValueList* pList, const char* pText,
                                     std::size_t nLength) {
    if (!pList || !pList->context) {
        return;
    }
    // A null text is appended as an empty value, whatever its length says.
    static_cast<CValueList*>(pList->context)
        ->Append(std::string_view(pText ? pText : "", pText ? nLength : 0));
}
