// Writes the spooled rows of a conversion as CSV lines, in order. Large bodies are formatted
// in chunks by several threads while this thread reads the next chunks and writes the
// finished ones; the lines come out exactly as one thread would write them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/ColumnPlan.h"
#include "engine/RowSpool.h"
#include "platform/TextOutputFile.h"

// Writes every row of the spool (from its start) to the file, giving the spool's memory and
// disk space back as it goes (the rows cannot be read again). Throws what reading the spool
// throws; a failed write is left in the file's state. pWritten, when given, counts the bytes
// of encoded rows whose lines have been written (up to the spool's GetByteCount).
void WriteSpooledRows(CRowSpool& rows, std::size_t nCells, const CColumnPlan& plan,
                      CTextOutputFile& output, std::atomic<std::uint64_t>* pWritten = nullptr);
