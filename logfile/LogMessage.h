// One record of a log as read by CLogFile::ReadMessage.
#pragma once

#include <cstdint>

struct CLogMessage {
    std::int32_t m_nRecordType = 0;  // 1 a message, 2 the log information, others reserved
    std::uint32_t m_nIndex = 0;      // the message's index in the log
    std::int32_t m_nFrameKind = 0;   // 1 diagnostic frame, 2 GKI signal record
    std::int32_t m_nDataLength = 0;  // below 0: no data
    // The data, or null when the record has none (length 0 or less). Points into the
    // reader's buffer and stays valid until the next read, seek or close of the file.
    const std::uint8_t* m_pData = nullptr;
};
