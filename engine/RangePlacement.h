// Placing the values of one part of a log into rows of its own, on a worker, while other
// parts are placed on other workers; the parts are then joined in order.
//
// A part does not know the row that is current where it starts (the previous part's last
// row), so its values up to the first that starts a row are kept as events for the join,
// which places them into that row as placement on one thread would. From that value on the
// part's rows are its own: each value is placed as it is extracted, each finished row's line
// is written at once under the column list the worker was given (engine/RowTemplate.h), and
// the part's last row is kept as cells, for the join to make current. A value that would widen
// the column list cannot be placed here: the part is then left whole to the join (which places
// it on one thread), and so is a part placed under a column list that has changed since; the
// join needs every event of such a part, which are then extracted again (see
// CConversionJob::ExtractRangeEvents).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/ByteBuffer.h"
#include "engine/ExportRow.h"
#include "engine/PlacementEvents.h"
#include "engine/PlainRow.h"
#include "engine/RowTemplate.h"
#include "engine/ValueList.h"

struct CRangeResult {
    void Clear();

    // The events before the part's first row, or every event of the part once bAllEvents.
    CPlacementEvents events;
    bool bAllEvents = false;
    // The bytes of the events before the first one that starts a row.
    std::size_t nLeadingBytes = 0;
    bool bStartsRow = false;
    // The part must be placed by the join: a value would widen the column list.
    bool bPlaceWhole = false;
    // The column list the lines were written under.
    std::uint64_t nColumnsVersion = 0;
    // The lines of the rows finished within the part, and their number.
    CByteBuffer lines;
    std::uint64_t nRows = 0;
    // The part's last row, current where the part ends.
    CExportRow lastRow;
    // Extraction failed at one of the part's messages: its rows and events are those of the
    // messages before it.
    std::exception_ptr pError;
    // How far the log had been read for the part.
    std::uint64_t nEndPosition = 0;
};

// Places a part's values (see above) into result, whose lastRow is the part's rows' memory.
class CRangePlacer {
  public:
    CRangePlacer(const CExportRowLayout& layout, CRowTemplate& rowTemplate,
                 std::uint64_t nColumnsVersion, CRangeResult& result)
        : m_layout(layout), m_rowTemplate(rowTemplate), m_result(result) {
        result.nColumnsVersion = nColumnsVersion;
    }

    // One parameter's values, as extraction gives them (see CPlacementEvents::Add).
    void Take(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
              std::string_view referenceText, const CValueList& values);
    // A message's plain row (engine/PlainRow.h), filled into GetNextPlainRow(): it starts a
    // row, as the message's values would.
    CPlainRow& GetNextPlainRow() { return m_plainRows.GetNext(); }
    void TakePlainRow();
    // Whether nValues values of the parameter can be placed in the part: one always, several
    // when its one cell's numbered columns hold them.
    bool HoldsValues(std::uint32_t nParam, std::size_t nValues) const {
        const std::vector<std::uint32_t>& cells = m_layout.GetParamCells(nParam);
        return nValues == 1 ||
               (cells.size() == 1 && m_rowTemplate.HoldsValues(cells.front(), nValues));
    }
    // Every value of the part is taken: a plain last row gets its cells.
    void End() { EndPlainRow(); }

  private:
    // The free cell of the parameter in the row, or, when it has none, the first of a new row
    // (the row before it finished).
    CExportCell& FreeCell(std::uint32_t nParam);
    void FinishRow();
    void EndPlainRow();

    const CExportRowLayout& m_layout;
    CRowTemplate& m_rowTemplate;
    CRangeResult& m_result;
    // While a plain row is current it is the part's last row (result.lastRow is then out
    // of date).
    CPlainRows m_plainRows;
};
