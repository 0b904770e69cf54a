#include "tools/loggen/MessageBuilder.h"

#include <algorithm>
#include <cstring>

#include "logfile/LittleEndian.h"

namespace {

constexpr std::size_t kDiagPayloadOffset = 12;
constexpr std::size_t kDspPayloadOffset = 16;
constexpr std::size_t kGkiFrameFixedSize = 12;
constexpr std::size_t kGkiLengthFrameFixedSize = 20;
constexpr std::size_t kGkiRecordFixedSize = 8;

}  // namespace

CMessageBuilder::CMessageBuilder(int nSignalHeaderSize, int nFrameHeaderSize, int nPackingMode)
    : m_nSignalHeaderSize(static_cast<std::size_t>(std::max(nSignalHeaderSize, 0))),
      m_nFrameHeaderSize(static_cast<std::size_t>(std::max(nFrameHeaderSize, 0))),
      m_nPackingMode(nPackingMode) {
    std::size_t nLargestOffset = std::max(m_nSignalHeaderSize, m_nFrameHeaderSize) +
                                 kGkiLengthFrameFixedSize + kMaxFrameLength + 1;
    m_data.resize(nLargestOffset + kMaxPayloadSize);
}

std::size_t CMessageBuilder::GkiFramePayloadOffset(std::uint16_t nSubKind,
                                                   std::uint32_t nLength) const {
    if (nSubKind == 5) {
        return m_nSignalHeaderSize + 8;
    }
    if (nSubKind == 6) {
        return m_nFrameHeaderSize + 8;
    }
    std::uint32_t nAlign = m_nPackingMode == 2 ? 4 : 2;
    std::uint32_t nRounded = (nLength + nAlign - 1) / nAlign * nAlign;
    return m_nFrameHeaderSize + 20 + nRounded;
}

std::size_t CMessageBuilder::Compose(CSplitMix64* pRandom, std::size_t nFixedSize,
                                     std::size_t nPayloadOffset, std::size_t nPayloadSize) {
    std::uint8_t* pData = m_data.data();
    if (pRandom && nPayloadOffset > nFixedSize) {
        pRandom->FillBytes(pData + nFixedSize, nPayloadOffset - nFixedSize);
    }
    std::memcpy(pData + nPayloadOffset, m_payload, nPayloadSize);
    return std::max(nFixedSize, nPayloadOffset + nPayloadSize);
}

std::size_t CMessageBuilder::BuildDiag(std::uint16_t nSubKind, std::uint16_t nSfn,
                                       std::uint16_t nId1, std::uint16_t nId2,
                                       std::uint32_t nTimeStamp, std::size_t nPayloadSize) {
    std::size_t nSize = Compose(nullptr, kDiagPayloadOffset, kDiagPayloadOffset, nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData, nSubKind);
    StoreLe16(pData + 2, nSfn);
    StoreLe16(pData + 4, nId1);
    StoreLe16(pData + 6, nId2);
    StoreLe32(pData + 8, nTimeStamp);
    return nSize;
}

std::size_t CMessageBuilder::BuildDsp(std::uint16_t nSubKind, std::uint16_t nSfn,
                                      std::uint16_t nId1, std::uint16_t nId2,
                                      std::uint32_t nTimeStamp, std::uint16_t nDspWord,
                                      std::size_t nPayloadSize) {
    std::size_t nSize = Compose(nullptr, kDspPayloadOffset, kDspPayloadOffset, nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData, nSubKind);
    StoreLe16(pData + 2, nSfn);
    StoreLe16(pData + 4, nId1);
    StoreLe16(pData + 6, nId2);
    StoreLe32(pData + 8, nTimeStamp);
    StoreLe16(pData + 12, nDspWord);
    StoreLe16(pData + 14, static_cast<std::uint16_t>(nPayloadSize));
    return nSize;
}

std::size_t CMessageBuilder::BuildGkiFrame(CSplitMix64& random, std::uint16_t nSubKind,
                                           std::uint16_t nSfn, std::uint32_t nTimeStamp,
                                           std::uint32_t nSignalId, std::uint32_t nLength,
                                           std::size_t nPayloadSize) {
    nLength = std::min(nLength, kMaxFrameLength);
    std::size_t nFixedSize = nSubKind == 7 ? kGkiLengthFrameFixedSize : kGkiFrameFixedSize;
    std::size_t nSize =
        Compose(&random, nFixedSize, GkiFramePayloadOffset(nSubKind, nLength), nPayloadSize);
    std::uint8_t* pData = m_data.data();
    StoreLe16(pData, nSubKind);
    StoreLe16(pData + 2, nSfn);
    StoreLe32(pData + 4, nTimeStamp);
    StoreLe32(pData + 8, nSignalId);
    if (nSubKind == 7) {
        random.FillBytes(pData + 12, 4);  // between the signal id and L: no field
        StoreLe32(pData + 16, nLength);
    }
    return nSize;
}

std::size_t CMessageBuilder::BuildGkiRecord(CSplitMix64& random, std::uint16_t nSfn,
                                            std::uint32_t nTimeStamp, std::uint32_t nSignalId,
                                            std::size_t nPayloadSize) {
    std::size_t nSize =
        Compose(&random, kGkiRecordFixedSize, m_nSignalHeaderSize + 1, nPayloadSize);
    std::uint8_t* pData = m_data.data();
    // The signal id's word at offset 1 takes the low byte of the SFN's place at offset 2.
    pData[0] = static_cast<std::uint8_t>(nSignalId);
    StoreLe16(pData + 1, static_cast<std::uint16_t>(nSignalId >> 8));
    pData[3] = static_cast<std::uint8_t>(nSfn >> 8);
    StoreLe32(pData + 4, nTimeStamp);
    return nSize;
}

void CMessageBuilder::SetSubKind(std::uint16_t nSubKind) {
    StoreLe16(m_data.data(), nSubKind);
}
