// Composes the data of one message (the bytes after a record's header) in a buffer that is
// reused for every message, laid out as decoder/MessageFrame.h says.
//
// The bytes between the fixed fields and a payload are random. Where small header sizes make
// a payload overlap the fixed fields, the fixed fields win.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/loggen/SamplePayloads.h"
#include "tools/loggen/SplitMix64.h"

class CMessageBuilder {
  public:
    // The largest length L of a sub-kind 7 frame that Build accepts.
    static constexpr std::uint32_t kMaxFrameLength = 255;

    CMessageBuilder(int nSignalHeaderSize, int nFrameHeaderSize, int nPackingMode);

    // The payload of the next message is written here first (room for kMaxPayloadSize bytes).
    std::uint8_t* Payload() { return m_payload; }

    // Each composes a message around the first nPayloadSize bytes of Payload() and returns the
    // size of its data, which GetData() then holds.
    std::size_t BuildDiag(std::uint16_t nSubKind, std::uint16_t nSfn, std::uint16_t nId1,
                          std::uint16_t nId2, std::uint32_t nTimeStamp, std::size_t nPayloadSize);
    std::size_t BuildDsp(std::uint16_t nSubKind, std::uint16_t nSfn, std::uint16_t nId1,
                         std::uint16_t nId2, std::uint32_t nTimeStamp, std::uint16_t nDspWord,
                         std::size_t nPayloadSize);
    std::size_t BuildGkiFrame(CSplitMix64& random, std::uint16_t nSubKind, std::uint16_t nSfn,
                              std::uint32_t nTimeStamp, std::uint32_t nSignalId,
                              std::uint32_t nLength, std::size_t nPayloadSize);
    std::size_t BuildGkiRecord(CSplitMix64& random, std::uint16_t nSfn, std::uint32_t nTimeStamp,
                               std::uint32_t nSignalId, std::size_t nPayloadSize);

    const std::uint8_t* GetData() const { return m_data.data(); }
    // Rewrites the sub-kind of the frame just built (for frames of kinds not converted).
    void SetSubKind(std::uint16_t nSubKind);

    // Where the payload of a GKI frame of that sub-kind (and length L for sub-kind 7) begins.
    std::size_t GkiFramePayloadOffset(std::uint16_t nSubKind, std::uint32_t nLength) const;

  private:
    std::size_t Compose(CSplitMix64* pRandom, std::size_t nFixedSize, std::size_t nPayloadOffset,
                        std::size_t nPayloadSize);

    std::size_t m_nSignalHeaderSize;
    std::size_t m_nFrameHeaderSize;
    int m_nPackingMode;
    std::uint8_t m_payload[kMaxPayloadSize] = {};
    std::vector<std::uint8_t> m_data;
};
