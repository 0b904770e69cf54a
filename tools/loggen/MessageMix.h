// The messages that a dictionary lets the generator write, by the way each is carried, in
// a fixed order (sorted by id) so that a seed gives the same log on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "decoder/MessageDictionary.h"
#include "tools/loggen/SamplePayloads.h"

struct CDiagMessageKind {
    std::uint16_t nId1;
    std::uint16_t nId2;
    PayloadKind nPayload;
};

// A DSP message inside a carrier; bAnyId: a random DSP id (none of the known ones) each time.
struct CDspMessageKind {
    std::uint16_t nCarrierId1;
    std::uint16_t nCarrierId2;
    std::uint16_t nDspId;
    bool bAnyId;
    PayloadKind nPayload;
};

struct CGkiMessageKind {
    std::uint32_t nSignalId;
    PayloadKind nPayload;
};

class CMessageMix {
  public:
    // bKnownDspIdsOnly: no DSP messages with random ids, only those with payloads of their own.
    explicit CMessageMix(const CMessageDictionary& dictionary, bool bKnownDspIdsOnly = false);

    const std::vector<CDiagMessageKind>& GetDiagMessages() const { return m_diag; }
    const std::vector<CDspMessageKind>& GetDspMessages() const { return m_dsp; }
    const std::vector<CGkiMessageKind>& GetGkiFrames() const { return m_gkiFrames; }
    // Only signals whose id fits the 24 bits that a signal record carries.
    const std::vector<CGkiMessageKind>& GetGkiRecords() const { return m_gkiRecords; }
    bool IsEmpty() const {
        return m_diag.empty() && m_dsp.empty() && m_gkiFrames.empty() && m_gkiRecords.empty();
    }

    static bool IsKnownDspId(std::uint16_t nDspId);

  private:
    std::vector<CDiagMessageKind> m_diag;
    std::vector<CDspMessageKind> m_dsp;
    std::vector<CGkiMessageKind> m_gkiFrames;
    std::vector<CGkiMessageKind> m_gkiRecords;
};
