// Turns rows into CSV lines under the final column list: every field in double quotes,
// separated by commas, a double quote inside doubled, a line feed written as CR LF like every
// line end, a text ending at its first zero byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ColumnPlan.h"
#include "engine/RowSpool.h"

class CRowFormatter {
  public:
    explicit CRowFormatter(const CColumnPlan& plan) : m_plan(plan) {}

    // Appends the row's line, CR LF included.
    void AppendRow(const CRowView& row, std::string& strOut);
    // Appends the lines of the whole rows in chunk (as CRowSpool::NextChunk gives them).
    void AppendChunk(const std::string& chunk, std::size_t nCells, std::string& strOut);

    // Appends one field to a line being built (a comma first unless the line is empty).
    static void AppendField(std::string& strLine, std::string_view text);

  private:
    const CColumnPlan& m_plan;
    std::vector<std::string_view> m_fields;
    CRowView m_view;
};
