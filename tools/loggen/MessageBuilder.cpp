/*
 * Builds one message at a time: the caller writes a payload through Payload(), calls a Build
 * method and reads the bytes through GetData(). Each Build method first has Compose place the
 * payload and then stores the fixed fields, and this order settles who wins where the two overlap.
 * The header sizes and the packing mode given to the constructor decide where GKI payloads begin.
 * One buffer serves all messages and is not cleared in between, so the bytes of a message last
 * only until the next Build call.
 */
#include "tools/loggen/MessageBuilder.h"

#include <algorithm>
#include <cstring>

#include "decoder/MessageFrame.h"
#include "platform/LittleEndian.h"

namespace {

// Diag and DSP payloads begin right where the fixed fields end, so Compose finds no gap to fill
// and gets no generator for them.
constexpr std::size_t kDiagFixedSize = kDiagPayloadOffset;
constexpr std::size_t kDspFixedSize = kDspPayloadOffset;
constexpr std::size_t kGkiFrameFixedSize = kMinGkiFrameLength;
constexpr std::size_t kGkiLengthFrameFixedSize = kMinGkiLongFrameLength;
constexpr std::size_t kGkiRecordFixedSize = kMinGkiRecordLength;

}  // namespace

// Negative header sizes count as 0; cast without the clamp, -1 would become a huge unsigned size.
CMessageBuilder::CMessageBuilder(int nSignalHeaderSize, int nFrameHeaderSize, int nPackingMode)
    : m_nSignalHeaderSize(static_cast<std::size_t>(std::max(nSignalHeaderSize, 0))),
      m_nFrameHeaderSize(static_cast<std::size_t>(std::max(nFrameHeaderSize, 0))),
      m_nPackingMode(nPackingMode) {
    // Compose writes without a bounds check, so this sum has to cover the largest offset that a
    // payload can get: the larger header, the fixed part of a long frame, a length L of 255 and
    // one byte more. A full payload is added on top.
    std::size_t nLargestOffset = std::max(m_nSignalHeaderSize, m_nFrameHeaderSize) +
                                 kGkiLengthFrameFixedSize + kMaxFrameLength + 1;
    m_data.resize(nLargestOffset + kMaxPayloadSize);
}

std::size_t CMessageBuilder::GkiFramePayloadOffset(std::uint16_t nSubKind,
                                                   std::uint32_t nLength) const {
    return static_cast<std::size_t>(
        GetGkiFramePayloadOffset(nSubKind, nLength, static_cast<std::int64_t>(m_nSignalHeaderSize),
                                 static_cast<std::int64_t>(m_nFrameHeaderSize), m_nPackingMode));
}

// Returns the size of the message. With nFixedSize 12, nPayloadOffset 16 and a payload of 10
// bytes, bytes 12 to 15 are random and the result is 26. nPayloadSize must not exceed
// kMaxPayloadSize, the size of m_payload.
std::size_t CMessageBuilder::Compose(CSplitMix64* pRandom, std::size_t nFixedSize,
                                     std::size_t nPayloadOffset, std::size_t nPayloadSize) {
    std::uint8_t* pData = m_data.data();
    // Without a gap no random number is drawn, so the header sizes also affect the numbers that
    // later messages get.
    if (pRandom && nPayloadOffset > nFixedSize) {
        pRandom->FillBytes(pData + nFixedSize, nPayloadOffset - nFixedSize);
    }
    std::memcpy(pData + nPayloadOffset, m_payload, nPayloadSize);
    // A payload can end inside the fixed fields: with nFixedSize 12, offset 4 and 3 bytes it ends
    // at 7, yet the message is 12 bytes long so that its fields are complete.
    return std::max(nFixedSize, nPayloadOffset + nPayloadSize);
}

std::size_t CMessageBuilder::BuildDiag(std::uint16_t nSubKind, std::uint16_t nSfn,
                                       std::uint16_t nId1, std::uint16_t nId2,
                                       std::uint32_t nTimeStamp, std::size_t nPayloadSize) {
    std::size_t nSize = Compose(nullptr, kDiagFixedSize, kDiagPayloadOffset, nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData + kSubKindOffset, nSubKind);
    StoreLe16(pData + kSfnOffset, nSfn);
    StoreLe16(pData + kDiagId1Offset, nId1);
    StoreLe16(pData + kDiagId2Offset, nId2);
    StoreLe32(pData + kDiagTimeStampOffset, nTimeStamp);
    return nSize;
}

std::size_t CMessageBuilder::BuildDsp(std::uint16_t nSubKind, std::uint16_t nSfn,
                                      std::uint16_t nId1, std::uint16_t nId2,
                                      std::uint32_t nTimeStamp, std::uint16_t nDspWord,
                                      std::size_t nPayloadSize) {
    std::size_t nSize = Compose(nullptr, kDspFixedSize, kDspPayloadOffset, nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData + kSubKindOffset, nSubKind);
    StoreLe16(pData + kSfnOffset, nSfn);
    // The two ids are those of the carrier, stored at the same places as in a diag message.
    StoreLe16(pData + kDiagId1Offset, nId1);
    StoreLe16(pData + kDiagId2Offset, nId2);
    StoreLe32(pData + kDiagTimeStampOffset, nTimeStamp);
    StoreLe16(pData + kDspIdOffset, nDspWord);
    StoreLe16(pData + kDspLengthOffset, static_cast<std::uint16_t>(nPayloadSize));
    return nSize;
}

std::size_t CMessageBuilder::BuildGkiFrame(CSplitMix64& random, std::uint16_t nSubKind,
                                           std::uint16_t nSfn, std::uint32_t nTimeStamp,
                                           std::uint32_t nSignalId, std::uint32_t nLength,
                                           std::size_t nPayloadSize) {
    // Clamped before the offset is worked out, so that the payload's place and the stored L agree
    // and stay within the buffer: 300 counts as 255 in both.
    nLength = std::min(nLength, kMaxFrameLength);
    std::size_t nFixedSize =
        nSubKind == kSubKindGkiLong ? kGkiLengthFrameFixedSize : kGkiFrameFixedSize;
    std::size_t nSize =
        Compose(&random, nFixedSize, GkiFramePayloadOffset(nSubKind, nLength), nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData + kSubKindOffset, nSubKind);
    StoreLe16(pData + kSfnOffset, nSfn);
    StoreLe32(pData + kGkiTimeStampOffset, nTimeStamp);
    StoreLe32(pData + kGkiSignalOffset, nSignalId);
    if (nSubKind == kSubKindGkiLong) {
        // Compose fills only the gap after the fixed fields. These four bytes lie among them and
        // would otherwise keep what an earlier message left there.
        random.FillBytes(pData + kGkiSignalOffset + 4, 4);  // between the signal id and L: no field
        StoreLe32(pData + kGkiLongLengthOffset, nLength);
    }
    return nSize;
}

std::size_t CMessageBuilder::BuildGkiRecord(CSplitMix64& random, std::uint16_t nSfn,
                                            std::uint32_t nTimeStamp, std::uint32_t nSignalId,
                                            std::size_t nPayloadSize) {
    // Unlike in a frame, the offset here depends on the signal header size alone.
    std::size_t nSize = Compose(&random, kGkiRecordFixedSize,
                                static_cast<std::size_t>(GetGkiRecordPayloadOffset(
                                    static_cast<std::int64_t>(m_nSignalHeaderSize))),
                                nPayloadSize);
    std::uint8_t* pData = m_data.data();
    // The signal id's word at offset 1 takes the low byte of the SFN's place at offset 2.
    pData[0] = static_cast<std::uint8_t>(nSignalId);
    // Signal id 0x123456 gives 0x56 in byte 0 and the word 0x1234 after it. Bits above the 24th
    // are lost, so a larger id would turn into another one.
    StoreLe16(pData + kGkiRecordSignalWordOffset, static_cast<std::uint16_t>(nSignalId >> 8));
    // Only the high byte of the SFN is kept: 0x0155 leaves 0x01.
    pData[3] = static_cast<std::uint8_t>(nSfn >> 8);
    StoreLe32(pData + kGkiTimeStampOffset, nTimeStamp);
    return nSize;
}

void CMessageBuilder::SetSubKind(std::uint16_t nSubKind) {
    // Only this field changes; the payload and the size stay as they were built for the former
    // sub-kind.
    StoreLe16(m_data.data() + kSubKindOffset, nSubKind);
}
