// The value list that extraction fills for one parameter of one message, and that external
// formatting functions append to through the public formatter interface. Clearing keeps the
// memory of the texts, so a steady conversion allocates nothing here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ShortCopy.h"
#include "formatters/OstrellFormatter.h"

class CValueList {
  public:
    CValueList();
    CValueList(const CValueList&) = delete;
    CValueList& operator=(const CValueList&) = delete;

    void Clear() {
        m_nCount = 0;
        m_nTextBytes = 0;
    }
    // Appends a text value (copied).
    void Append(std::string_view value) {
        // The list's members are read and written before the text's bytes are, which could
        // otherwise be taken for writes into them.
        const std::size_t n = value.size();
        if (m_texts.size() - m_nTextBytes < n) {
            GrowTexts(n);
        }
        char* const p = m_texts.data() + m_nTextBytes;
        m_nTextBytes += n;
        AppendText(p, n, true);
        CopyText(p, value.data(), n);
    }
    // Appends a text value that stays where it is, unchanged, for as long as the list's values
    // are read (a field of the message, values kept for a part): not copied.
    void AppendInPlace(std::string_view value) { AppendText(value.data(), value.size(), false); }
    // Appends a number, whose text (in decimal) is made only when it is needed.
    void AppendNumber(std::uint32_t nValue);
    std::size_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    bool IsNumber(std::size_t i) const { return m_entries[i].bNumber; }
    std::uint32_t GetNumber(std::size_t i) const { return m_entries[i].nNumber; }
    std::string_view GetString(std::size_t i) const {
        return std::string_view(m_entries[i].pText, m_entries[i].nLength);
    }
    // The text of value i; a number is written into pBuffer (kValueTextSize bytes).
    std::string_view GetText(std::size_t i, char* pBuffer) const;
    static constexpr std::size_t kValueTextSize = 16;

    // The list as a formatting function sees it.
    OstrellValueList* GetFormatterList() { return &m_formatterList; }

  private:
    static void AppendFromFormatter(OstrellValueList* pList, const char* pText,
                                    std::size_t nLength);

    // A number, or a text: in m_texts or where it was when it was appended in place.
    struct CEntry {
        bool bNumber = false;
        bool bInTexts = false;
        std::uint32_t nNumber = 0;
        const char* pText = nullptr;
        std::size_t nLength = 0;
    };

    void AppendText(const char* pText, std::size_t nLength, bool bInTexts) {
        CEntry& entry = NextEntry();
        entry.bNumber = false;
        entry.bInTexts = bInTexts;
        entry.pText = pText;
        entry.nLength = nLength;
    }
    // Room for n more bytes of texts; the texts already there move with it.
    void GrowTexts(std::size_t n);

    CEntry& NextEntry() {
        if (m_nCount == m_nEntries) {
            m_entries.emplace_back();
            m_nEntries = m_entries.size();
        }
        return m_entries[m_nCount++];
    }

    OstrellValueList m_formatterList;
    std::vector<CEntry> m_entries;
    std::size_t m_nEntries = 0;  // m_entries.size(), kept at hand
    std::size_t m_nCount = 0;
    // The texts, one after the other: the first m_nTextBytes bytes.
    std::vector<char> m_texts;
    std::size_t m_nTextBytes = 0;
};
