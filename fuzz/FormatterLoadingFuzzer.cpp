// libFuzzer target: the formatter loading checks (see fuzz/checks/FormatterLoadingCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/FormatterLoadingCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckFormatterLoading(pData, nSize));
    return 0;
}
