// The engine's output table and CSV writer driven by a program decoded from the input
// (fuzz/checks/CsvProgram.h): the same steps run through CConversionJob (its table operations,
// through tests/support/ConversionJobTestAccess.h: the table, rows, values, the CSV body into
// a file) and through the literal model of fuzz/checks/CsvReferenceTable.h. The column
// lists and the written bytes must be identical, whichever way the engine keeps its rows
// (encoded, or as lines written at once), and every written line must read back as one
// field per column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the writer behaved, else what it did wrong.
std::string CheckCsvWriter(const std::uint8_t* pData, std::size_t nSize);
