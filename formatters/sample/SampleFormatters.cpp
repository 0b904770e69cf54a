// The sample formatter library of the sample catalogue (DLL_Name "SampleFormatters").

#include <cstdint>

#include "formatters/OstrellFormatter.h"

namespace {

unsigned ReadUInt16(const unsigned char* p) {
    return p[0] | (static_cast<unsigned>(p[1]) << 8);
}

// Appends the number in decimal.
void AppendNumber(OstrellValueList* values, std::uint64_t nValue, const char* pSuffix = "") {
    char text[32];
    char* p = text + 24;
    do {
        *--p = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    } while (nValue != 0);
    std::size_t n = static_cast<std::size_t>(text + 24 - p);
    for (const char* s = pSuffix; *s; ++s) {
        p[n++] = *s;
    }
    OstrellAppendValueBytes(values, p, n);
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
        AppendNumber(values, ReadUInt16(payload + nOffset));
    }
}

// The block error rate of a HARQ statistics message: 100 x NACK / (ACK + NACK) with one
// decimal and a point, when both counts are there and their sum is not 0.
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
    // The double's exact value rounded to one decimal, halves to even, the way "%.1f" rounds
    // it, whatever the locale. The product with 10 is exact in long double.
    double dPercent = 100.0 * nNack / nSum;
    long double dTenths = static_cast<long double>(dPercent) * 10;
    auto nTenths = static_cast<std::uint64_t>(dTenths);  // not negative: truncation is floor
    long double dFraction = dTenths - static_cast<long double>(nTenths);
    if (dFraction > 0.5L || (dFraction == 0.5L && (nTenths & 1))) {
        ++nTenths;
    }
    char suffix[3] = {'.', static_cast<char>('0' + nTenths % 10), '\0'};
    AppendNumber(values, nTenths / 10, suffix);
}
