// The tidy table of a job, typed: the sink that a job hands its table to, and the columns it
// keeps. The table is the CSV body less the rows whose fields are all empty (the first row
// is nearly always one), with the reference as numbers (engine/NumericReference.h) in place
// of its text: the count (an integer) and, for the clocks with a rate, the seconds (a real);
// rows that no message started have none. A parameter column is of integers when every value
// in it is an integer's canonical decimal text ("-12", "0", not "007" or "+1") that a 64-bit
// integer holds, and of texts otherwise (a column with no value at all is of texts). A value
// is missing where the row has none; texts end at their first zero byte, as in the CSV file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OutputSink.h"

enum TypedColumnKind { TYPED_COLUMN_INTEGER, TYPED_COLUMN_REAL, TYPED_COLUMN_TEXT };

struct CTypedColumn {
    std::string m_strName;
    TypedColumnKind m_nKind = TYPED_COLUMN_TEXT;
    // One per row, by kind (the value of a missing one is 0).
    std::vector<std::int64_t> m_integers;
    std::vector<double> m_reals;
    // Texts back to back; text r is [m_textEnds[r-1], m_textEnds[r]).
    std::string m_texts;
    std::vector<std::size_t> m_textEnds;
    // One per row, 1 where the value is missing; empty when none is.
    std::vector<std::uint8_t> m_missing;

    bool IsMissing(std::size_t nRow) const { return !m_missing.empty() && m_missing[nRow] != 0; }
    std::string_view GetText(std::size_t nRow) const {
        const std::size_t nStart = nRow == 0 ? 0 : m_textEnds[nRow - 1];
        return std::string_view(m_texts).substr(nStart, m_textEnds[nRow] - nStart);
    }
};

// Whether a text is the canonical decimal text of a 64-bit integer, and its value.
bool ReadIntegerText(std::string_view text, std::int64_t& nValue);

class CTypedTableSink : public IOutputSink {
  public:
    bool Begin(const COutputJobInfo& job, std::string& strError) override;
    bool WriteTable(CTableReader& table, std::string& strError) override;
    bool End(ConversionResult nResult, std::string& strError) override;

    // Whether the job began (the log was opened), and what it told at its start (the
    // parameter list is not kept).
    bool HasBegun() const { return m_bBegun; }
    const COutputJobInfo& GetJobInfo() const { return m_info; }
    // Whether the table arrived, its rows and its columns (reference columns first).
    bool HasTable() const { return m_bTable; }
    std::size_t GetRowCount() const { return m_nRows; }
    std::vector<CTypedColumn>& GetColumns() { return m_columns; }

  private:
    // The reference columns' values of the table's current row, and a parameter column's
    // value in the current row (m_nRows); rows between values are filled in as missing.
    void AddReference(const CTableReader& table);
    void AddValue(std::size_t nColumn, std::string_view text);
    void FillGap(std::size_t nColumn, std::size_t nRows);
    // Turns an integer column into one of texts.
    static void MakeTextColumn(CTypedColumn& column);

    bool m_bBegun = false;
    bool m_bTable = false;
    COutputJobInfo m_info;
    std::size_t m_nRows = 0;
    std::size_t m_nReferenceColumns = 0;
    std::vector<CTypedColumn> m_columns;
    std::vector<std::size_t> m_missingCounts;
};
