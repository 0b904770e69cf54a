// libFuzzer target: the output table and CSV writer (see fuzz/checks/CsvWriterCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/CsvWriterCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckCsvWriter(pData, nSize));
    return 0;
}
