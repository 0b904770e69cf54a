// Takes a log message apart the way the conversion reads it: its kind, its name from the
// decoder, where its payload lies, its time stamp and SFN counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decoder/MessageDecoder.h"
#include "logfile/LogMessage.h"

enum DecodedKind { DECODED_UNKNOWN, DECODED_DIAG, DECODED_DSP, DECODED_GKI };

struct CDecodedMessage {
    DecodedKind nKind = DECODED_UNKNOWN;
    std::uint16_t nSubKind = 0;              // frame kind 1 only
    std::string strName;                     // empty when the decoder does not know the message
    std::uint16_t nDspId = 0;                // DSP only
    const std::uint8_t* pPayload = nullptr;  // null when the payload lies beyond the data
    std::size_t nPayloadSize = 0;
    std::uint32_t nTimeStamp = 0;
    std::uint16_t nSfn = 0;
};

// False (kind unknown) for a message without data, of another record type, too short for
// its kind, or of a frame kind or sub-kind that is not converted.
bool DecodeMessage(const CLogMessage& message, const CMessageDecoder& decoder,
                   CDecodedMessage& decoded);
