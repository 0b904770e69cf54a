// The value list that extraction fills for one parameter of one message, and that external
// formatting functions append to through the public formatter interface. Clearing keeps the
// memory of the texts, so a steady conversion allocates nothing here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formatters/OstrellFormatter.h"

class CValueList {
  public:
    CValueList();
    CValueList(const CValueList&) = delete;
    CValueList& operator=(const CValueList&) = delete;

    void Clear() { m_nCount = 0; }
    void Append(std::string_view value);
    std::size_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    const std::string& Get(std::size_t i) const { return m_values[i]; }

    // The list as a formatting function sees it.
    OstrellValueList* GetFormatterList() { return &m_formatterList; }

  private:
    static void AppendFromFormatter(OstrellValueList* pList, const char* pText,
                                    std::size_t nLength);

    OstrellValueList m_formatterList;
    std::vector<std::string> m_values;
    std::size_t m_nCount = 0;
};
