// The row spool (engine/RowSpool.h) with a temporary file that fails as the input says: each
// call of the spool's file layer takes the next step of a plan decoded from the input (write
// all, write a few bytes, be interrupted, fail with ENOSPC or EIO, write nothing; read short,
// fail; give disk space back or not; find no memory to keep rows in). Rows are appended until
// the spool is full, as the conversion does, then read back (row by row or in chunks, as a
// last reading or not).
//
// What comes back must be the rows appended, in order, each once: all of them unless reading
// ended with an error, and an error, like a full spool, only where the plan made something
// fail. Rows that could not be kept must end reading with an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the spool behaved, else what it did wrong.
std::string CheckSpill(const std::uint8_t* pData, std::size_t nSize);
