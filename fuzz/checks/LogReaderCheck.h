// The log reader fed any bytes as a log file: opening, reading every record to the end or
// to a read error, and seeking back and forth, compared with a plain reading of the layout
// (fuzz/checks/LogReference.h). The input is the whole file; the check runs it once as it
// stands, and once behind two large records with reading ahead on, so that the input's
// records cross the reader's buffer and come from a block read on the reader's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the reader behaved, else what it did wrong.
std::string CheckLogReader(const std::uint8_t* pData, std::size_t nSize);
