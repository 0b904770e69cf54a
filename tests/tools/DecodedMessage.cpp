/*
 * Sorts a log message by record type, frame kind and sub-kind, reads its little-endian header
 * fields and asks the decoder for its name and header sizes to find the payload. A message too
 * short for its header is refused, but one whose payload falls outside the data still counts as
 * decoded, with a null payload. The payload points into the message's own data and is valid only
 * as long as that data.
 */
#include "tests/tools/DecodedMessage.h"

#include "platform/LittleEndian.h"

namespace {

// The ids are looked up by name, so which messages count as DSP carriers follows the decoder's
// dictionary.
bool IsCarrier(const CMessageDecoder& decoder, const char* pName, std::uint16_t nId1,
               std::uint16_t nId2) {
    std::uint16_t nCarrier1 = 0;
    std::uint16_t nCarrier2 = 0;
    return decoder.GetDiagIds(pName, nCarrier1, nCarrier2, 1) && nCarrier1 == nId1 &&
           nCarrier2 == nId2;
}

void SetPayload(CDecodedMessage& decoded, const std::uint8_t* pData, std::size_t nSize,
                std::size_t nOffset, std::size_t nEnd) {
    // An offset equal to the size is accepted and gives a non-null pointer with size 0, which
    // keeps an empty payload apart from one out of bounds.
    if (nOffset <= nSize && nEnd <= nSize && nOffset <= nEnd) {
        decoded.pPayload = pData + nOffset;
        decoded.nPayloadSize = nEnd - nOffset;
    }
}

}  // namespace

bool DecodeMessage(const CLogMessage& message, const CMessageDecoder& decoder,
                   CDecodedMessage& decoded) {
    decoded = CDecodedMessage();
    if (message.m_nRecordType != 1 || !message.m_pData || message.m_nDataLength <= 0) {
        return false;
    }
    const std::uint8_t* p = message.m_pData;
    const auto nSize = static_cast<std::size_t>(message.m_nDataLength);
    if (message.m_nFrameKind == 2) {
        if (nSize < 8) {
            return false;
        }
        decoded.nKind = DECODED_GKI;
        decoded.nTimeStamp = LoadLe32(p + 4);
        decoded.nSfn = LoadLe16(p + 2);
        decoder.GetGkiName(decoder.GetGkiRecordId(p[0], p + 1), decoded.strName);
        std::size_t nOffset = static_cast<std::size_t>(decoder.GetSignalHeaderSize(0)) + 1;
        SetPayload(decoded, p, nSize, nOffset, nSize);
        return true;
    }
    if (message.m_nFrameKind != 1 || nSize < 8) {
        return false;
    }
    decoded.nSubKind = LoadLe16(p);
    decoded.nSfn = LoadLe16(p + 2);
    if (decoded.nSubKind == 0 || decoded.nSubKind == 4) {
        std::uint16_t nId1 = LoadLe16(p + 4);
        std::uint16_t nId2 = LoadLe16(p + 6);
        bool bDsp = IsCarrier(decoder, "HAL__IPC__IPC_SEND", nId1, nId2) ||
                    IsCarrier(decoder, "HAL__IPC__PLP_MSG", nId1, nId2);
        if (nSize < (bDsp ? 16u : 12u)) {
            return false;
        }
        decoded.nKind = bDsp ? DECODED_DSP : DECODED_DIAG;
        decoded.nTimeStamp = LoadLe32(p + 8);
        decoder.GetDiagName(nId1, nId2, decoded.strName, 0);
        if (bDsp) {
            decoded.nDspId = LoadLe16(p + 12) & 0x1FF;
            // The end comes from the message's own length field: a length of 20 in 30 bytes of
            // data ends at 36, so the payload stays null.
            SetPayload(decoded, p, nSize, 16, 16 + std::size_t(LoadLe16(p + 14)));
        } else {
            SetPayload(decoded, p, nSize, 12, nSize);
        }
        return true;
    }
    // Sub-kind 7 needs 20 bytes because its length field is read at offset 16.
    if (decoded.nSubKind < 5 || decoded.nSubKind > 7 ||
        nSize < (decoded.nSubKind == 7 ? 20u : 12u)) {
        return false;
    }
    decoded.nKind = DECODED_GKI;
    decoded.nTimeStamp = LoadLe32(p + 4);
    decoder.GetGkiName(decoder.GetGkiFrameId(decoded.nSubKind, p + 8), decoded.strName);
    std::uint64_t nOffset = 0;
    if (decoded.nSubKind == 5) {
        nOffset = static_cast<std::uint64_t>(decoder.GetSignalHeaderSize(0)) + 8;
    } else if (decoded.nSubKind == 6) {
        nOffset = static_cast<std::uint64_t>(decoder.GetFrameHeaderSize(0)) + 8;
    } else {
        // The length is rounded up to the alignment: 5 becomes 8 with alignment 4, and 6 with
        // alignment 2. The sum is kept in 64 bits, so a length near 2^32 does not wrap.
        std::uint64_t nAlign = decoder.GetPackingMode(0) == 2 ? 4 : 2;
        std::uint64_t nLength = LoadLe32(p + 16);
        nOffset = static_cast<std::uint64_t>(decoder.GetFrameHeaderSize(0)) + 20 +
                  (nLength + nAlign - 1) / nAlign * nAlign;
    }
    if (nOffset <= nSize) {
        SetPayload(decoded, p, nSize, static_cast<std::size_t>(nOffset), nSize);
    }
    return true;
}
