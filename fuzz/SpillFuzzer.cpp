// libFuzzer target: the row spool with a failing temporary file (see fuzz/checks/SpillCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/SpillCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckSpill(pData, nSize));
    return 0;
}
