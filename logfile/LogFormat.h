// Byte layout of a log file: the signature "QLG\x01", then records back to back, each a
// 16-byte little-endian header (record type, index, frame kind, data length n) and n bytes
// of data (none when n < 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "logfile/LogMessage.h"
#include "platform/LittleEndian.h"

inline constexpr unsigned char kLogSignature[4] = {'Q', 'L', 'G', 0x01};
inline constexpr std::size_t kLogSignatureSize = 4;
inline constexpr std::size_t kLogRecordHeaderSize = 16;
inline constexpr std::int32_t kLogMaxDataLength = 16 * 1024 * 1024;

enum LogRecordType : std::int32_t {
    LOG_RECORD_MESSAGE = 1,
    LOG_RECORD_LOG_INFORMATION = 2,
};

enum LogFrameKind : std::int32_t {
    LOG_FRAME_DIAGNOSTIC = 1,
    LOG_FRAME_GKI_RECORD = 2,
};

// The fields of the record header at pHeader (16 bytes), as a message without its data.
inline CLogMessage ParseRecordHeader(const std::uint8_t* pHeader) {
    CLogMessage header;
    header.m_nRecordType = static_cast<std::int32_t>(LoadLe32(pHeader));
    header.m_nIndex = LoadLe32(pHeader + 4);
    header.m_nFrameKind = static_cast<std::int32_t>(LoadLe32(pHeader + 8));
    header.m_nDataLength = static_cast<std::int32_t>(LoadLe32(pHeader + 12));
    return header;
}

// Whether a record of that type and data length is a message with data: the records a
// conversion converts.
inline bool IsMessageWithData(std::int32_t nRecordType, std::int32_t nDataLength) {
    return nRecordType == LOG_RECORD_MESSAGE && nDataLength > 0;
}

// The size of the record whose header lies at pHeader, when the nHave bytes from there hold it
// whole and ReadMessage would take it (data of at most 16 MiB); 0 otherwise.
inline std::size_t WholeRecordSize(const std::uint8_t* pHeader, std::size_t nHave) {
    if (nHave < kLogRecordHeaderSize) {
        return 0;
    }
    const auto nDataLength = static_cast<std::int32_t>(LoadLe32(pHeader + 12));
    const std::size_t nData = nDataLength > 0 ? static_cast<std::size_t>(nDataLength) : 0;
    if (nDataLength > kLogMaxDataLength || nData > nHave - kLogRecordHeaderSize) {
        return 0;
    }
    return kLogRecordHeaderSize + nData;
}
