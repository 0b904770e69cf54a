// A slow, literal model of the output table and its CSV body, against which the engine's
// writer is compared. Parameters that share a name get column names told apart by their
// display name and a number. Every row holds all its cells, each with its name, group, value and
// owned sub-cells; placement scans rows from the current one on; the column list is
// widened step by step as the rules for several values say; each field is found by a
// linear search of the row. Nothing is cached or encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/checks/CsvProgram.h"

struct CReferenceCell {
    std::string strName;
    std::string strGroup;
    std::string strValue;
    std::vector<CReferenceCell> subCells;

    // No value and no sub-cells.
    bool IsFree() const { return strValue.empty() && subCells.empty(); }
};

using CReferenceRow = std::vector<CReferenceCell>;

class CReferenceTable {
  public:
    CReferenceTable(std::string strReferenceName, std::vector<CCsvParam> params);

    // Job start: the first row, current, and the column names of its cells.
    void StartFirstRow();
    void BuildColumnNames();

    // A message that starts a row: a new row at the end, made current.
    void StartRow();
    // The reference cell (the first cell) of the current row gets the text.
    void SetReference(const std::string& strText);
    void PlaceValue(const std::string& strValue, std::size_t nParam);
    void PlaceValues(const std::vector<std::string>& values, std::size_t nParam);

    const std::vector<std::string>& GetColumnNames() const { return m_columnNames; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    // The column line and every row, as the bytes that reach the file (each "\n" as CR LF).
    std::string WriteBody() const;

  private:
    struct CCellPosition {
        std::size_t nRow;
        std::size_t nCell;
    };

    CReferenceRow BuildRow() const;
    // The first free cell with that name and group from row nStart on; when there is none, a
    // new current row's first cell with that name and group.
    CCellPosition FindFreeCell(const std::string& strName, const std::string& strGroup,
                               std::size_t nStart);
    void ExpandColumns(std::int32_t n, const std::string& strName);
    static const CReferenceCell* FindCellForColumn(const std::string& strColumn,
                                                   const CReferenceRow& row);
    std::string WriteRow(const CReferenceRow& row) const;
    static void AppendField(std::string& strLine, const std::string& strText);

    std::string m_strReferenceName;
    std::vector<CCsvParam> m_params;
    // The column name of each parameter: its name, or told apart from others that share it.
    std::vector<std::string> m_paramNames;
    std::vector<CReferenceRow> m_rows;
    std::size_t m_nCurrentRow = 0;
    std::vector<std::string> m_columnNames;
};
