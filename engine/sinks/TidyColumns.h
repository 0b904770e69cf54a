// The tidy form of a finished table, shared by every output that analysis tools read (the
// tidy CSV, SQLite, the Python module): the reference as numbers in place of its text, the
// parameter columns as the table names them (a repeated name gets " (2)", " (3)", ...), no
// row whose fields are all empty, and every text up to its first zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/NumericReference.h"
#include "engine/OutputSink.h"

class CTidyColumns {
  public:
    // tableColumns: the table's own column list, the reference text column first.
    CTidyColumns(std::int32_t nReferenceKind, std::int32_t nTimeFormat,
                 const std::vector<std::string>& tableColumns);

    // The reference columns, then one per parameter column of the table.
    const std::vector<std::string>& GetNames() const { return m_names; }
    std::size_t GetColumnCount() const { return m_names.size(); }
    // How many of the first columns hold the reference (1, or 2 for a count and seconds).
    std::size_t GetReferenceColumnCount() const { return m_nReferenceColumns; }
    // Whether reference column n holds seconds (a decimal fraction) rather than an integer.
    bool IsSecondsColumn(std::size_t nColumn) const {
        return m_nReferenceColumns == 2 && nColumn == 1;
    }

    // The fields of the table's current row in the tidy columns: the reference numbers (empty
    // when the row has no raw reference: a message's further values started it), then the
    // parameter fields. The texts stay valid until the table moves or this is called again.
    // False (fields unspecified) for a row whose fields are all empty: the tidy table leaves
    // it out.
    bool ReadRow(const CTableReader& table, std::vector<std::string_view>& fields);

    std::int32_t GetReferenceKind() const { return m_nReferenceKind; }
    std::int32_t GetTimeFormat() const { return m_nTimeFormat; }

  private:
    std::int32_t m_nReferenceKind;
    std::int32_t m_nTimeFormat;
    std::size_t m_nReferenceColumns;
    std::size_t m_nTableColumns;
    std::vector<std::string> m_names;
    char m_referenceTexts[2][kNumericReferenceTextSize];
    std::size_t m_referenceLengths[2] = {0, 0};
};

// A field's text as the table stores it, up to its first zero byte.
inline std::string_view UpToFirstZero(std::string_view text) {
    // Fields are short: a plain loop costs less than a call.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            return text.substr(0, i);
        }
    }
    return text;
}

// Whether a field is an integer of the tidy table: a decimal integer that fits 64 bits,
// written as it would be written back ("-12", "0"; not "007", "+1", "-0", " 1", "0x1A");
// its value in nValue. A column whose values all are is an integer column (SQLite INTEGER).
bool ParseTidyInteger(std::string_view text, std::int64_t& nValue);
