// The sample formatter library of the sample catalogue (DLL_Name "SampleFormatters").

#include <cstdint>
#include <cstdio>

#include "formatters/OstrellFormatter.h"

namespace {

unsigned ReadUInt16(const unsigned char* p) {
    return p[0] | (static_cast<unsigned>(p[1]) << 8);
}

}  // namespace

// The physical cell ids of a neighbour-cell measurement: n = the first payload byte, then n
// 16-bit ids; each id that lies wholly within the payload gives one value.
OSTRELL_FORMATTER_EXPORT void NeighbourPcis(const unsigned char* payload, int32_t length,
                                            OstrellValueList* values) {
    if (length <= 0) {
        return;
    }
    unsigned nCount = payload[0];
    for (unsigned i = 0; i < nCount; ++i) {
        std::int64_t nOffset = 1 + 2 * static_cast<std::int64_t>(i);
        if (nOffset + 2 > length) {
            break;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%u", ReadUInt16(payload + nOffset));
        OstrellAppendValue(values, text);
    }
}

// The block error rate of a HARQ statistics message: 100 x NACK / (ACK + NACK) with one
// decimal, when both counts are there and their sum is not 0.
OSTRELL_FORMATTER_EXPORT void BlerPercent(const unsigned char* payload, int32_t length,
                                          OstrellValueList* values) {
    if (length < 4) {
        return;
    }
    unsigned nAck = ReadUInt16(payload);
    unsigned nNack = ReadUInt16(payload + 2);
    unsigned nSum = nAck + nNack;
    if (nSum == 0) {
        return;
    }
    // One decimal with a point whatever the locale: format tenths as integers.
    double dPercent = 100.0 * nNack / nSum;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", dPercent);
    for (char* p = text; *p; ++p) {
        if (*p == ',') {
            *p = '.';
        }
    }
    OstrellAppendValue(values, text);
}
