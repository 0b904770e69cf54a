/*
 * Turns a job's table into typed columns in a single pass. Begin keeps the job information that
 * WriteTable needs to choose the reference columns, so it has to come first. For each row with
 * some value, WriteTable adds the reference and then the parameter values that are present; absent
 * ones are filled in later, when the column's next value arrives or the table ends. A parameter
 * column starts as integers and changes to texts, once and for good, at the first value that does
 * not fit.
 */
#include "python/module/TypedTable.h"

#include <charconv>
#include <cmath>

#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"

namespace {

std::string_view FieldText(const CTableReader& table, std::size_t nColumn) {
    std::string_view text = table.GetField(nColumn);
    return text.substr(0, text.find('\0'));
}

}  // namespace

bool ReadIntegerText(std::string_view text, std::int64_t& nValue) {
    // Index of the first digit: 1 after a minus sign, otherwise 0. An empty text and a lone "-"
    // both end here and are refused.
    const std::size_t nDigits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == nDigits) {
        return false;
    }
    // No leading zero, and no "-0": the integer's text is the text itself.
    if (text[nDigits] == '0' && (text.size() > nDigits + 1 || nDigits == 1)) {
        return false;
    }
    const char* pEnd = text.data() + text.size();
    // Both checks are needed: "12a" parses but stops early, and 9223372036854775808 is read to its
    // end but is out of range.
    auto [pStop, error] = std::from_chars(text.data(), pEnd, nValue);
    return error == std::errc() && pStop == pEnd;
}

bool CTypedTableSink::Begin(const COutputJobInfo& job, std::string&) {
    m_info = job;
    m_info.pParams = nullptr;
    m_bBegun = true;
    return true;
}

bool CTypedTableSink::End(ConversionResult, std::string&) {
    return true;
}

bool CTypedTableSink::WriteTable(CTableReader& table, std::string&) {
    const std::size_t nColumns = table.GetColumnCount();
    const std::vector<std::string> referenceNames =
        GetNumericReferenceNames(m_info.nReferenceKind, m_info.nTimeFormat);
    m_nReferenceColumns = referenceNames.size();
    m_columns.clear();
    // The table's column 0 gives way to the reference columns. With 2 reference columns and 5
    // table columns there are 2 + 5 - 1 = 6, and column 2 takes its name from table column 2 + 1 -
    // 2 = 1.
    m_columns.resize(m_nReferenceColumns + nColumns - 1);
    m_missingCounts.assign(m_columns.size(), 0);
    const std::size_t nMostRows = table.GetRowCount();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        CTypedColumn& column = m_columns[i];
        column.m_strName = i < m_nReferenceColumns
                               ? referenceNames[i]
                               : table.GetColumnNames()[i + 1 - m_nReferenceColumns];
        // Every parameter column holds integers until a value that is none comes.
        column.m_nKind =
            i == 1 && m_nReferenceColumns > 1 ? TYPED_COLUMN_REAL : TYPED_COLUMN_INTEGER;
        if (column.m_nKind == TYPED_COLUMN_REAL) {
            column.m_reals.reserve(nMostRows);
        } else {
            column.m_integers.reserve(nMostRows);
        }
        column.m_missing.reserve(nMostRows);
    }

    // One pass: the rows with a value, each field read once.
    std::vector<std::string_view> fields(nColumns);
    m_nRows = 0;
    while (table.NextRow()) {
        bool bAnyValue = false;
        for (std::size_t c = 0; c < nColumns; ++c) {
            fields[c] = FieldText(table, c);
            bAnyValue = bAnyValue || !fields[c].empty();
        }
        if (!bAnyValue) {
            continue;
        }
        // Until it is incremented below, m_nRows is the index of the row being added, and AddValue
        // relies on that. Skipped rows do not advance it.
        AddReference(table);
        for (std::size_t c = 1; c < nColumns; ++c) {
            if (!fields[c].empty()) {
                AddValue(m_nReferenceColumns + c - 1, fields[c]);
            }
        }
        ++m_nRows;
    }

    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        CTypedColumn& column = m_columns[i];
        // Closes the gap after each column's last value, so that the missing counts below cover
        // all rows. With no rows both counts are 0, and parameter columns become texts too.
        FillGap(i, m_nRows);
        // A parameter column without a value is of texts: nothing says it holds numbers.
        if (i >= m_nReferenceColumns && m_missingCounts[i] == m_nRows &&
            column.m_nKind == TYPED_COLUMN_INTEGER) {
            MakeTextColumn(column);
        }
        // The flags are dropped only now because MakeTextColumn reads them.
        if (m_missingCounts[i] == 0) {
            std::vector<std::uint8_t>().swap(column.m_missing);
        }
    }
    m_bTable = true;
    return true;
}

void CTypedTableSink::AddReference(const CTableReader& table) {
    const bool bHasReference = table.HasReference();
    const std::uint32_t nValue = bHasReference ? table.GetReference() : 0;
    for (std::size_t i = 0; i < m_nReferenceColumns; ++i) {
        CTypedColumn& column = m_columns[i];
        column.m_missing.push_back(bHasReference ? 0 : 1);
        m_missingCounts[i] += bHasReference ? 0 : 1;
        if (column.m_nKind == TYPED_COLUMN_INTEGER) {
            column.m_integers.push_back(nValue);
        } else {
            column.m_reals.push_back(bHasReference ? GetTimeStampSeconds(nValue, m_info.nTimeFormat)
                                                   : std::nan(""));
        }
    }
}

// Brings a column up to nRows rows with missing ones. If the last value was in row 2 and the next
// is in row 6, rows 3, 4 and 5 are added. Real columns need no case: AddReference gives them an
// entry in every kept row. For texts, repeating the current end makes each added text empty.
void CTypedTableSink::FillGap(std::size_t nColumn, std::size_t nRows) {
    CTypedColumn& column = m_columns[nColumn];
    const std::size_t nFilled = column.m_missing.size();
    if (nFilled >= nRows) {
        return;
    }
    m_missingCounts[nColumn] += nRows - nFilled;
    column.m_missing.resize(nRows, 1);
    if (column.m_nKind == TYPED_COLUMN_INTEGER) {
        column.m_integers.resize(nRows, 0);
    } else if (column.m_nKind == TYPED_COLUMN_TEXT) {
        column.m_textEnds.resize(nRows, column.m_texts.size());
    }
}

void CTypedTableSink::AddValue(std::size_t nColumn, std::string_view text) {
    // The rows since the column's last value have none.
    FillGap(nColumn, m_nRows);
    CTypedColumn& column = m_columns[nColumn];
    column.m_missing.push_back(0);
    if (column.m_nKind == TYPED_COLUMN_INTEGER) {
        std::int64_t nValue = 0;
        if (ReadIntegerText(text, nValue)) {
            column.m_integers.push_back(nValue);
            return;
        }
        // The new value's flag is already in m_missing but its value is not in m_integers, so the
        // conversion covers just the earlier rows and the new text follows them.
        MakeTextColumn(column);
    }
    column.m_texts.append(text);
    column.m_textEnds.push_back(column.m_texts.size());
}

// For example 12, missing, -3 becomes the texts "12-3" with the ends 2, 2, 4; a following "x" then
// gives "12-3x" and the end 5.
void CTypedTableSink::MakeTextColumn(CTypedColumn& column) {
    // The integers so far were canonical texts: their texts are written back exactly.
    column.m_nKind = TYPED_COLUMN_TEXT;
    column.m_textEnds.reserve(column.m_integers.capacity());
    // The longest 64-bit integer text, -9223372036854775808, has 20 characters, so to_chars has
    // room for every value.
    char text[24];
    for (std::size_t r = 0; r < column.m_integers.size(); ++r) {
        if (!column.m_missing[r]) {
            auto [pEnd, error] = std::to_chars(text, text + sizeof text, column.m_integers[r]);
            column.m_texts.append(text, pEnd);
        }
        column.m_textEnds.push_back(column.m_texts.size());
    }
    std::vector<std::int64_t>().swap(column.m_integers);
}
