// Placing the values of one part of a log into rows of its own, on a worker, while other
// parts are placed on other workers; the parts are then joined in order.
//
// A part does not know the row that is current where it starts (the previous part's last
// row), so its events up to the first that starts a row are left to the join, which places
// them into that row as placement on one thread would. From that event on the part's rows are
// its own: each finished row's line is written at once under the column list the worker was
// given (engine/RowTemplate.h), and the part's last row is kept as cells, for the join to make
// current. A value that would widen the column list cannot be placed here: the part is then
// left whole to the join (which places it on one thread), and so is a part placed under a
// column list that has changed since.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "engine/ByteBuffer.h"
#include "engine/ExportRow.h"
#include "engine/PlacementEvents.h"
#include "engine/RowTemplate.h"

struct CRangeResult {
    void Clear();

    // Every event of the part, in order (the join may need to place them all).
    CPlacementEvents events;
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
    // Extraction failed at one of the part's messages: its events are those of the messages
    // before it.
    std::exception_ptr pError;
    // How far the log had been read for the part.
    std::uint64_t nEndPosition = 0;
};

// Places the part's events (see above) into result, whose lastRow is the part's rows' memory.
void PlaceRange(const CExportRowLayout& layout, CRowTemplate& rowTemplate,
                std::uint64_t nColumnsVersion, CRangeResult& result);
