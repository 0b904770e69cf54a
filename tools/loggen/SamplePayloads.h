// Payloads of the generated messages. The messages of the sample catalogue get payloads
// whose fields hold plausible values; every other message a random payload of a plausible
// length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/loggen/SplitMix64.h"

enum PayloadKind {
    PAYLOAD_DIAG_RANDOM,
    PAYLOAD_DSP_RANDOM,
    PAYLOAD_GKI_RANDOM,
    PAYLOAD_SERVING_CELL,
    PAYLOAD_NEIGHBOUR_CELLS,
    PAYLOAD_BSR_REPORT,
    PAYLOAD_HARQ_STATS,
    PAYLOAD_RLC_STATS,
    PAYLOAD_PDCP_STATS,
    PAYLOAD_AGC_REPORT,
    PAYLOAD_TX_POWER,
    PAYLOAD_RRC_SETUP,
    PAYLOAD_RRC_RELEASE,
    PAYLOAD_NAS_ATTACH,
    PAYLOAD_POWER_CONTROL,
};

// No payload is longer than this.
inline constexpr std::size_t kMaxPayloadSize = 64;

// A DSP message with a payload of its own: its carrier's name and its 9-bit DSP id.
struct CKnownDspMessage {
    const char* pCarrierName;
    std::uint16_t nDspId;
    PayloadKind nPayload;
};
inline constexpr CKnownDspMessage kKnownDspMessages[] = {
    {"HAL__IPC__PLP_MSG", 0x1A3, PAYLOAD_AGC_REPORT},
    {"HAL__IPC__IPC_SEND", 0x042, PAYLOAD_TX_POWER},
};

PayloadKind DiagPayloadOf(const std::string& strName);
PayloadKind GkiPayloadOf(const std::string& strName);

// How a GKI signal travels: inside GKI frames, as GKI signal records, or both (a signal
// without a payload of its own).
enum GkiCarriage { GKI_IN_FRAMES, GKI_IN_RECORDS, GKI_IN_BOTH };
GkiCarriage GkiCarriageOf(const std::string& strName);

// Writes a payload of that kind at p (room for kMaxPayloadSize bytes); returns its length.
std::size_t WritePayload(PayloadKind nKind, CSplitMix64& random, std::uint8_t* p);
