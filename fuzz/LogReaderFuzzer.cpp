// libFuzzer target: the log record reader (see fuzz/checks/LogReaderCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/LogReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckLogReader(pData, nSize));
    return 0;
}
