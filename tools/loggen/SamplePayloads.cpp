/*
 * Picks a payload kind by the name of a message and writes payloads of that kind. Names are looked
 * up in small tables, and those not listed get a kind made of random bytes. WritePayload draws the
 * field values from the caller's generator, stores them packed and little-endian, and returns the
 * length. The order and number of draws shape everything generated afterwards, so changing a case
 * changes the logs of existing seeds.
 */
#include "tools/loggen/SamplePayloads.h"

#include <cstring>

#include "platform/LittleEndian.h"

namespace {

struct CNamedPayload {
    const char* pName;
    PayloadKind nPayload;
};

// Names must match exactly, including case. The AGC and transmit power kinds are absent because
// DSP messages get theirs from kKnownDspMessages.
constexpr CNamedPayload kDiagPayloads[] = {
    {"L1__MEAS__SERVING_CELL_IND", PAYLOAD_SERVING_CELL},
    {"L1__MEAS__NEIGHBOUR_CELL_IND", PAYLOAD_NEIGHBOUR_CELLS},
    {"MAC__UL__BSR_REPORT", PAYLOAD_BSR_REPORT},
    {"MAC__DL__HARQ_STATS", PAYLOAD_HARQ_STATS},
    {"RLC__DL__STATS_IND", PAYLOAD_RLC_STATS},
    {"PDCP__UL__DATA_STATS", PAYLOAD_PDCP_STATS},
};

constexpr CNamedPayload kGkiPayloads[] = {
    {"RRC_CONNECTION_SETUP", PAYLOAD_RRC_SETUP},
    {"RRC_CONNECTION_RELEASE", PAYLOAD_RRC_RELEASE},
    {"NAS_ATTACH_REQUEST", PAYLOAD_NAS_ATTACH},
    {"L1_POWER_CONTROL_IND", PAYLOAD_POWER_CONTROL},
};

// Network names of up to 8 characters; one fills all 8 and so has no terminating zero.
constexpr const char* kNetworkNames[] = {"OSTNET",   "TELCOM",  "AIRWAVE", "MOBI 4G",
                                         "NETWORK8", "SKYLINK", "CELL1"};

template <std::size_t N>
PayloadKind Find(const CNamedPayload (&table)[N], const std::string& strName,
                 PayloadKind nDefault) {
    for (const CNamedPayload& entry : table) {
        if (strName == entry.pName) {
            return entry.nPayload;
        }
    }
    return nDefault;
}

}  // namespace

PayloadKind DiagPayloadOf(const std::string& strName) {
    return Find(kDiagPayloads, strName, PAYLOAD_DIAG_RANDOM);
}

PayloadKind GkiPayloadOf(const std::string& strName) {
    return Find(kGkiPayloads, strName, PAYLOAD_GKI_RANDOM);
}

GkiCarriage GkiCarriageOf(const std::string& strName) {
    // Tested first because this signal has a payload of its own, and the rule below would put it
    // in frames only.
    if (strName == "L1_POWER_CONTROL_IND") {
        return GKI_IN_RECORDS;
    }
    return GkiPayloadOf(strName) == PAYLOAD_GKI_RANDOM ? GKI_IN_BOTH : GKI_IN_FRAMES;
}

// The caller provides kMaxPayloadSize bytes and nothing is checked here, so a new kind must stay
// within 64. The longest at present is a random diag payload of 48.
std::size_t WritePayload(PayloadKind nKind, CSplitMix64& random, std::uint8_t* p) {
    switch (nKind) {
        case PAYLOAD_SERVING_CELL:
            // Below(n) leaves out n itself, so the cell id ends at 503, the RSRP index at 97 and
            // the RSRQ index at 34.
            StoreLe16(p, static_cast<std::uint16_t>(random.Below(504)));  // physical cell id
            StoreLe32(p + 2, random.Below(65536));                        // EARFCN
            p[6] = static_cast<std::uint8_t>(random.Below(98));           // RSRP index
            p[7] = static_cast<std::uint8_t>(random.Below(35));           // RSRQ index
            return 8;
        case PAYLOAD_NEIGHBOUR_CELLS: {
            // 0 to 8 neighbours. The length follows the count: 3 neighbours take 1 + 2 * 3 = 7
            // bytes, none takes just the count byte. The same cell id can occur twice.
            std::uint32_t nCount = random.Below(9);
            p[0] = static_cast<std::uint8_t>(nCount);
            for (std::uint32_t i = 0; i < nCount; ++i) {
                StoreLe16(p + 1 + 2 * i, static_cast<std::uint16_t>(random.Below(504)));
            }
            return 1 + 2 * nCount;
        }
        case PAYLOAD_BSR_REPORT:
            StoreLe32(p, random.Below(150001));                 // buffer size in bytes
            p[4] = static_cast<std::uint8_t>(random.Below(4));  // logical channel group
            return 5;
        case PAYLOAD_HARQ_STATS: {
            // Now and then an idle interval with no transmissions at all.
            bool bIdle = random.Below(20) == 0;
            StoreLe16(p, static_cast<std::uint16_t>(bIdle ? 0 : random.Below(2001)));     // ACK
            StoreLe16(p + 2, static_cast<std::uint16_t>(bIdle ? 0 : random.Below(201)));  // NACK
            return 4;
        }
        case PAYLOAD_RLC_STATS: {
            std::uint32_t nPdus = random.Below(5001);
            StoreLe32(p, nPdus);
            // The byte count is the number of PDUs times a mean size, so no PDUs means no bytes.
            // The largest product, 5000 * 1500 = 7500000, fits 32 bits.
            StoreLe32(p + 4, nPdus * random.Between(40, 1500));
            return 8;
        }
        case PAYLOAD_PDCP_STATS:
            p[0] = static_cast<std::uint8_t>(random.Between(1, 8));  // bearer id
            StoreLe32(p + 1, random.Below(300001));                  // kbit/s, unaligned
            return 5;
        case PAYLOAD_AGC_REPORT:
            StoreLe16(p, static_cast<std::uint16_t>(random.Below(1024)));  // AGC gain
            p[2] = static_cast<std::uint8_t>(random.Below(4));             // AGC state
            return 3;
        case PAYLOAD_TX_POWER:
            StoreLe16(p, static_cast<std::uint16_t>(random.Below(64)));  // transmit power index
            return 2;
        case PAYLOAD_RRC_SETUP:
            p[0] = static_cast<std::uint8_t>(random.Below(4));  // transaction id
            p[1] = static_cast<std::uint8_t>(random.Below(8));  // establishment cause
            return 2;
        case PAYLOAD_RRC_RELEASE:
            p[0] = static_cast<std::uint8_t>(random.Below(4));  // release cause
            return 1;
        case PAYLOAD_NAS_ATTACH: {
            p[0] = static_cast<std::uint8_t>(random.Between(1, 3));  // attach type
            const char* pName = kNetworkNames[random.Below(std::size(kNetworkNames))];
            // Zeros first, since only the characters of the name are copied: "TELCOM" leaves two
            // zeros behind it, "NETWORK8" none. A name longer than 8 would run past the 9 bytes
            // returned.
            std::memset(p + 1, 0, 8);
            std::memcpy(p + 1, pName, std::strlen(pName));
            return 9;
        }
        case PAYLOAD_POWER_CONTROL:
            p[0] = static_cast<std::uint8_t>(random.Below(64));  // transmit power index
            p[1] = static_cast<std::uint8_t>(random.Below(41));  // power headroom
            return 2;
        // Listed instead of using a default label, so that compilers can warn when a new kind has
        // no case.
        case PAYLOAD_DIAG_RANDOM:
        case PAYLOAD_DSP_RANDOM:
        case PAYLOAD_GKI_RANDOM:
            break;
    }
    // The length is drawn before the bytes. GKI payloads take the last branch and may be a single
    // byte.
    std::size_t nSize = nKind == PAYLOAD_DIAG_RANDOM  ? random.Between(4, 48)
                        : nKind == PAYLOAD_DSP_RANDOM ? random.Between(2, 32)
                                                      : random.Between(1, 32);
    random.FillBytes(p, nSize);
    return nSize;
}
