// libFuzzer target: the catalogue row checks (see fuzz/checks/CatalogueRowCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/CatalogueRowCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckCatalogueRows(pData, nSize));
    return 0;
}
