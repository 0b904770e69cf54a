// libFuzzer target: the message dictionary parser (see fuzz/checks/DictionaryCheck.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFinding.h"
#include "fuzz/checks/DictionaryCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    AbortOnFinding(CheckDictionaryParser(pData, nSize));
    return 0;
}
