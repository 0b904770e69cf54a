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

bool IsEmptyRow(const CTableReader& table) {
    for (std::size_t c = 0; c < table.GetColumnCount(); ++c) {
        if (!FieldText(table, c).empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsIntegerText(std::string_view text) {
    const std::size_t nDigits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == nDigits) {
        return false;
    }
    // No leading zero, and no "-0": the integer's text is the text itself.
    if (text[nDigits] == '0' && (text.size() > nDigits + 1 || nDigits == 1)) {
        return false;
    }
    std::int64_t nValue = 0;
    const char* pEnd = text.data() + text.size();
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
    // First pass: the rows kept, and which parameter columns hold integers only.
    std::vector<bool> kept;
    std::vector<bool> integers(nColumns, true);
    std::vector<bool> valued(nColumns, false);
    std::vector<std::size_t> textBytes(nColumns, 0);
    while (table.NextRow()) {
        const bool bKeep = !IsEmptyRow(table);
        kept.push_back(bKeep);
        if (!bKeep) {
            continue;
        }
        for (std::size_t c = 1; c < nColumns; ++c) {
            std::string_view text = FieldText(table, c);
            if (text.empty()) {
                continue;
            }
            valued[c] = true;
            textBytes[c] += text.size();
            if (integers[c] && !IsIntegerText(text)) {
                integers[c] = false;
            }
        }
    }
    m_nRows = 0;
    for (bool bKeep : kept) {
        m_nRows += bKeep ? 1 : 0;
    }

    const std::vector<std::string> referenceNames =
        GetNumericReferenceNames(m_info.nReferenceKind, m_info.nTimeFormat);
    m_columns.clear();
    m_columns.resize(referenceNames.size() + nColumns - 1);
    for (std::size_t i = 0; i < referenceNames.size(); ++i) {
        m_columns[i].m_strName = referenceNames[i];
        m_columns[i].m_nKind = i == 0 ? TYPED_COLUMN_INTEGER : TYPED_COLUMN_REAL;
        m_columns[i].m_integers.reserve(i == 0 ? m_nRows : 0);
        m_columns[i].m_reals.reserve(i == 0 ? 0 : m_nRows);
    }
    m_nReferenceColumns = referenceNames.size();
    const std::size_t nFirstParam = m_nReferenceColumns;
    for (std::size_t c = 1; c < nColumns; ++c) {
        CTypedColumn& column = m_columns[nFirstParam + c - 1];
        column.m_strName = table.GetColumnNames()[c];
        if (valued[c] && integers[c]) {
            column.m_nKind = TYPED_COLUMN_INTEGER;
            column.m_integers.reserve(m_nRows);
        } else {
            column.m_nKind = TYPED_COLUMN_TEXT;
            column.m_texts.reserve(textBytes[c]);
            column.m_textEnds.reserve(m_nRows);
        }
    }

    // Second pass: the values.
    table.Rewind();
    std::size_t nRow = 0;
    std::size_t nKept = 0;
    while (table.NextRow()) {
        if (!kept[nRow++]) {
            continue;
        }
        AddReference(table, nKept);
        for (std::size_t c = 1; c < nColumns; ++c) {
            CTypedColumn& column = m_columns[nFirstParam + c - 1];
            std::string_view text = FieldText(table, c);
            if (text.empty()) {
                SetMissing(column, nKept);
            }
            if (column.m_nKind == TYPED_COLUMN_INTEGER) {
                std::int64_t nValue = 0;
                std::from_chars(text.data(), text.data() + text.size(), nValue);
                column.m_integers.push_back(nValue);
            } else {
                column.m_texts.append(text);
                column.m_textEnds.push_back(column.m_texts.size());
            }
        }
        ++nKept;
    }
    m_bTable = true;
    return true;
}

void CTypedTableSink::SetMissing(CTypedColumn& column, std::size_t nRow) const {
    if (column.m_missing.empty()) {
        column.m_missing.assign(m_nRows, 0);
    }
    column.m_missing[nRow] = 1;
}

void CTypedTableSink::AddReference(const CTableReader& table, std::size_t nRow) {
    const bool bHasReference = table.HasReference();
    const std::uint32_t nValue = bHasReference ? table.GetReference() : 0;
    m_columns[0].m_integers.push_back(nValue);
    if (!bHasReference) {
        SetMissing(m_columns[0], nRow);
    }
    if (m_nReferenceColumns > 1) {
        m_columns[1].m_reals.push_back(
            bHasReference ? GetTimeStampSeconds(nValue, m_info.nTimeFormat) : std::nan(""));
        if (!bHasReference) {
            SetMissing(m_columns[1], nRow);
        }
    }
}
