// libFuzzer target: the settings file reader (see fuzz/checks/SettingsCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/SettingsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckSettingsReader(pData, nSize));
    return 0;
}
