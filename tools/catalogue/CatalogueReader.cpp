/*
 * Copies the ExportParams table into memory cell by cell, without checking any value. A
 * table-class subclass moves the fields of the current record into a single row buffer, and the
 * read loop appends that buffer to the result after each move.
 */
#include "tools/catalogue/CatalogueReader.h"

#include "components/DbTable.h"

namespace {

class CRawExportParamsSet : public CDbTable {
  public:
    explicit CRawExportParamsSet(std::string strDatabasePath)
        : m_strDatabasePath(std::move(strDatabasePath)) {}

    std::string GetDefaultConnect() const override { return m_strDatabasePath; }
    std::string GetDefaultSQL() const override { return "[ExportParams]"; }

    void DoFieldExchange(std::int32_t bLoad) override {
        if (!bLoad) {
            return;
        }
        const CDbRecordset& recordset = GetRecordset();
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            CCatalogueCell& cell = m_row.m_cells[nColumn];
            // The flag is kept apart from the text, so that a NULL and an empty string remain
            // different cells.
            cell.m_bNull = recordset.IsFieldNull(kCatalogueColumns[nColumn]);
            recordset.GetFieldValue(kCatalogueColumns[nColumn], cell.m_strText, "");
        }
    }

    CCatalogueRow m_row;

  private:
    std::string m_strDatabasePath;
};

}  // namespace

CCatalogueTable ReadCatalogueTable(const std::string& strDatabasePath) {
    CRawExportParamsSet set(strDatabasePath);
    set.Open("", DB_OPEN_READ_ONLY);
    CCatalogueTable table;
    table.m_strEngineName = set.GetRecordset().GetEngineName();
    set.MoveFirst();
    while (!set.GetRecordset().IsEOF()) {
        // The row is copied before MoveNext, because m_row is the one buffer for all records.
        table.m_rows.push_back(set.m_row);
        set.MoveNext();
    }
    return table;
}
