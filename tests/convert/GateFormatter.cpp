// A formatter library for the converter's tests: its function gives a message's Physical
// Cell Id (the payload's first 16-bit word) as the value, and at the cell id 100 it holds
// the conversion until the test lets it go on. It writes the file "reached" into the folder
// named by OSTRELL_TEST_GATE, then waits (at most a minute) for the file "release" there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formatters/OstrellFormatter.h"

namespace {

const unsigned kGateCellId = 100;

bool FileExists(const std::string& strPath) {
    struct stat status {};
    return ::stat(strPath.c_str(), &status) == 0;
}

void HoldAtGate() {
    const char* pszGate = std::getenv("OSTRELL_TEST_GATE");
    if (!pszGate) {
        return;
    }
    const std::string strGate = pszGate;
    if (std::FILE* pFile = std::fopen((strGate + "/reached").c_str(), "w")) {
        std::fclose(pFile);
    }
    for (int i = 0; i < 6000 && !FileExists(strGate + "/release"); ++i) {
        ::usleep(10000);
    }
}

}  // namespace

OSTRELL_FORMATTER_EXPORT void GatedCellId(const unsigned char* payload, int32_t length,
                                          OstrellValueList* values) {
    if (length < 2) {
        return;
    }
    unsigned nCellId = payload[0] | (static_cast<unsigned>(payload[1]) << 8);
    if (nCellId == kGateCellId) {
        HoldAtGate();
    }
    std::string strValue = std::to_string(nCellId);
    OstrellAppendValueBytes(values, strValue.data(), strValue.size());
}
