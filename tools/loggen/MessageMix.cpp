/*
 * Sorts the messages of a dictionary into lists by the way they are carried and gives each a
 * payload kind. The constructor does all the work: carrier names are kept out of the diag list and
 * yield DSP entries instead, while GKI signals go to the frames, the records or both. The
 * dictionary's hash maps are copied and sorted first, because their own order can differ between
 * standard libraries.
 */
#include "tools/loggen/MessageMix.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr const char* kCarrierNames[] = {"HAL__IPC__IPC_SEND", "HAL__IPC__PLP_MSG"};

// The largest signal id a signal record can carry: a byte and a 16-bit word.
constexpr std::uint32_t kMaxRecordSignalId = 0xFFFFFF;

template <typename Key>
std::vector<std::pair<Key, std::string>> Sorted(
    const std::unordered_map<Key, std::string>& entries) {
    std::vector<std::pair<Key, std::string>> sorted(entries.begin(), entries.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool IsCarrierName(const std::string& strName) {
    return std::any_of(std::begin(kCarrierNames), std::end(kCarrierNames),
                       [&](const char* pCarrier) { return strName == pCarrier; });
}

}  // namespace

CMessageMix::CMessageMix(const CMessageDictionary& dictionary, bool bKnownDspIdsOnly) {
    for (const auto& [nKey, strName] : Sorted(dictionary.GetDiagNames())) {
        if (!IsCarrierName(strName)) {
            // The key holds the first id in its upper 16 bits: 0x00120034 gives 0x0012 and 0x0034.
            // Sorting by key therefore sorts by the first id, then the second.
            m_diag.push_back({static_cast<std::uint16_t>(nKey >> 16),
                              static_cast<std::uint16_t>(nKey), DiagPayloadOf(strName)});
        }
    }
    for (const char* pCarrier : kCarrierNames) {
        std::uint32_t nKey = 0;
        // A carrier that the dictionary does not define adds no DSP messages.
        if (!dictionary.FindDiagKey(pCarrier, nKey)) {
            continue;
        }
        auto nId1 = static_cast<std::uint16_t>(nKey >> 16);
        auto nId2 = static_cast<std::uint16_t>(nKey);
        for (const CKnownDspMessage& known : kKnownDspMessages) {
            // Made a std::string so that the characters are compared, not the addresses of two
            // literals.
            if (std::string(known.pCarrierName) == pCarrier) {
                m_dsp.push_back({nId1, nId2, known.nDspId, false, known.nPayload});
            }
        }
        if (!bKnownDspIdsOnly) {
            // The DSP id 0 is only a placeholder, as bAnyId is set.
            m_dsp.push_back({nId1, nId2, 0, true, PAYLOAD_DSP_RANDOM});
        }
    }
    for (const auto& [nId, strName] : Sorted(dictionary.GetGkiNames())) {
        CGkiMessageKind kind = {nId, GkiPayloadOf(strName)};
        GkiCarriage nCarriage = GkiCarriageOf(strName);
        bool bAsRecord = nCarriage != GKI_IN_FRAMES && nId <= kMaxRecordSignalId;
        if (bAsRecord) {
            m_gkiRecords.push_back(kind);
        }
        // A signal meant for records whose id is too large, such as 0x1000000, goes to the frames
        // instead, so no signal drops out.
        if (nCarriage != GKI_IN_RECORDS || !bAsRecord) {
            m_gkiFrames.push_back(kind);
        }
    }
}

bool CMessageMix::IsKnownDspId(std::uint16_t nDspId) {
    return std::any_of(std::begin(kKnownDspMessages), std::end(kKnownDspMessages),
                       [&](const CKnownDspMessage& known) { return known.nDspId == nDspId; });
}
