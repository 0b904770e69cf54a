/*
 * Builds the bytes of a log piece by piece: a record is four little-endian 32-bit fields, 16 bytes
 * in all, followed by its data. RecordHeader writes whatever length it is given, so a test can
 * claim more data than it appends, while Record takes the length from the data itself.
 */
#include "tests/logfile/LogBytes.h"

std::string Le16(std::uint16_t nValue) {
    return {static_cast<char>(nValue & 0xFF), static_cast<char>(nValue >> 8)};
}

std::string Le32(std::uint32_t nValue) {
    return Le16(static_cast<std::uint16_t>(nValue)) +
           Le16(static_cast<std::uint16_t>(nValue >> 16));
}

std::string Signature() {
    return std::string("QLG\x01", 4);
}

std::string RecordHeader(std::int32_t nRecordType, std::uint32_t nIndex, std::int32_t nFrameKind,
                         std::int32_t nDataLength) {
    return Le32(static_cast<std::uint32_t>(nRecordType)) + Le32(nIndex) +
           Le32(static_cast<std::uint32_t>(nFrameKind)) +
           Le32(static_cast<std::uint32_t>(nDataLength));
}

std::string Record(std::int32_t nRecordType, std::uint32_t nIndex, std::int32_t nFrameKind,
                   const std::string& strData) {
    return RecordHeader(nRecordType, nIndex, nFrameKind,
                        static_cast<std::int32_t>(strData.size())) +
           strData;
}

std::string PatternBytes(std::uint32_t nSeed, std::size_t n) {
    std::string strBytes(n, '\0');
    // Equal seeds give equal bytes, so a reader's result can be checked without keeping what was
    // written.
    std::uint32_t nState = nSeed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        nState = nState * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        strBytes[i] = static_cast<char>(nState >> 24);
    }
    return strBytes;
}
