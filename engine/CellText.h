// The text of a cell of the output table. Cells hold short texts nearly always (numbers, time
// stamps, short names), which are kept in the cell itself; a longer one goes into a string of
// its own, whose memory the cell keeps for the next. Setting a text is one copy, with none of
// the checks a string makes for a text that may overlap it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ReferenceText.h"
#include "engine/ShortCopy.h"
#include "engine/ValueList.h"

class CCellText {
  public:
    // Texts up to this size are kept in the cell.
    static constexpr std::size_t kInlineSize = 32;

    bool empty() const { return m_nSize == 0; }
    std::size_t size() const { return m_nSize; }
    const char* data() const { return IsInline() ? m_inline : m_long.data(); }
    // How many bytes from data() may be read: the size, and more where the memory allows.
    std::size_t GetReadable() const { return IsInline() ? kInlineSize : m_long.capacity() + 1; }
    operator std::string_view() const { return std::string_view(data(), m_nSize); }

    void clear() { m_nSize = 0; }
    void Set(std::string_view text) {
        if (text.size() <= kInlineSize) {
            CopyShort(m_inline, text.data(), text.size());
        } else {
            m_long.assign(text.data(), text.size());
        }
        m_nSize = text.size();
    }

    // Sets the number's decimal text, written in place.
    void SetDecimal(std::uint64_t nValue) { m_nSize = FormatDecimal(nValue, m_inline); }
    // Sets value i of the list: a number's decimal text, or the text.
    void SetFrom(const CValueList& values, std::size_t i) {
        if (values.IsNumber(i)) {
            SetDecimal(values.GetNumber(i));
        } else {
            Set(values.GetString(i));
        }
    }

  private:
    static_assert(kInlineSize >= 20, "the longest decimal of 64 bits is kept in the cell");
    static_assert(kInlineSize <= kShortCopyBytes, "a cell's inline text is copied short");

    bool IsInline() const { return m_nSize <= kInlineSize; }

    char m_inline[kInlineSize] = {};
    std::size_t m_nSize = 0;
    std::string m_long;
};
