/*
 * Turns a mix into the parameters that a benchmark conversion selects and into the dictionary that
 * its log is generated from. The standard and dense mixes look their parameters up by name in the
 * catalogue, while the wide mix copies the whole catalogue and is filled up with made-up fields of
 * the fixed payloads. The dictionary filter works from the group names of a finished selection, so
 * the selection has to be made first. Nothing is kept between calls.
 */
#include "bench/BenchMixes.h"

#include <cstdint>
#include <set>
#include <sstream>

#include "catalogue/MessageKind.h"

namespace {

// Ten parameters of the sample catalogue: DIAG, DSP and GKI fields, a raw text, and a
// formatting function that gives several values.
const char* const kBenchParams[] = {
    "Physical Cell Id", "EARFCN",   "RSRP Index",     "Neighbour PCI",  "Buffer Size",
    "BLER Percent",     "AGC Gain", "Tx Power Index", "Transaction Id", "Network Name"};

// The sample messages whose payloads have one length (as ostrell-loggen writes them).
struct CFixedPayload {
    const char* pGroup;
    std::int32_t nKind;
    std::int32_t nLength;
};
const CFixedPayload kFixedPayloads[] = {
    {"L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, 8}, {"MAC__UL__BSR_REPORT", MSG_KIND_DIAG, 5},
    {"MAC__DL__HARQ_STATS", MSG_KIND_DIAG, 4},        {"RLC__DL__STATS_IND", MSG_KIND_DIAG, 8},
    {"PDCP__UL__DATA_STATS", MSG_KIND_DIAG, 5},       {"HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, 3},
    {"HAL__IPC__IPC_SEND0x0042", MSG_KIND_DSP, 2},    {"RRC_CONNECTION_SETUP", MSG_KIND_GKI, 2},
    {"RRC_CONNECTION_RELEASE", MSG_KIND_GKI, 1},      {"NAS_ATTACH_REQUEST", MSG_KIND_GKI, 9},
    {"L1_POWER_CONTROL_IND", MSG_KIND_GKI, 2},
};

// A DSP group is the carrier's name and "0x" with the DSP id.
std::string CarrierOf(const std::string& strGroup) {
    // The last "0x" counts: "HAL__IPC__PLP_MSG0x01A3" gives "HAL__IPC__PLP_MSG". A name without
    // one comes back whole.
    std::size_t nHex = strGroup.rfind("0x");
    return nHex == std::string::npos ? strGroup : strGroup.substr(0, nHex);
}

// Synthetic parameters on every offset of the fixed payloads, of 1, 2 and 4 bytes, in rounds
// until the selection holds nWanted parameters.
void AddSyntheticParams(CExportParamList& selection, std::size_t nWanted) {
    const std::int32_t kSizes[] = {1, 2, 4};
    // One round gives 108 parameters; later rounds repeat the same offsets, and only the round
    // number keeps their names apart. A selection that already holds nWanted or more is left as it
    // is, not cut.
    for (int nRound = 1; selection.size() < nWanted; ++nRound) {
        for (const CFixedPayload& payload : kFixedPayloads) {
            for (std::int32_t nSize : kSizes) {
                // A field must end within the payload: length 5 takes 4-byte fields at offsets 0
                // and 1, length 2 takes none.
                for (std::int32_t nOffset = 0; nOffset + nSize <= payload.nLength; ++nOffset) {
                    // Checked before each addition, so that a round can stop midway and the size
                    // comes out at exactly nWanted.
                    if (selection.size() >= nWanted) {
                        return;
                    }
                    std::string strName = "W" + std::to_string(nRound) + " " + payload.pGroup +
                                          " " + std::to_string(nOffset) + "+" +
                                          std::to_string(nSize);
                    selection.push_back(
                        std::make_unique<CExportParam>(payload.pGroup, payload.nKind, strName, "",
                                                       "", nOffset, nSize, false, "Synthetic"));
                }
            }
        }
    }
}

}  // namespace

const char* BenchMixName(BenchMix nMix) {
    switch (nMix) {
        case BENCH_MIX_DENSE:
            return "dense";
        case BENCH_MIX_WIDE:
            return "wide";
        default:
            return "standard";
    }
}

bool ParseBenchMix(const std::string& strName, BenchMix& nMix) {
    // Goes through BenchMixName so that names are spelt in one place; a new mix must be added to
    // this list as well. nMix keeps its value when nothing matches.
    for (BenchMix nEach : {BENCH_MIX_STANDARD, BENCH_MIX_DENSE, BENCH_MIX_WIDE}) {
        if (strName == BenchMixName(nEach)) {
            nMix = nEach;
            return true;
        }
    }
    return false;
}

CExportParamList SelectBenchParams(BenchMix nMix, const CExportParamList& catalogue,
                                   std::size_t nWideParams) {
    CExportParamList selection;
    if (nMix == BENCH_MIX_WIDE) {
        for (const auto& pParam : catalogue) {
            // The list owns its elements, so each one is copied and the catalogue keeps its own.
            selection.push_back(std::make_unique<CExportParam>(*pParam));
        }
        AddSyntheticParams(selection, nWideParams);
        return selection;
    }
    for (const char* pName : kBenchParams) {
        for (const auto& pParam : catalogue) {
            if (pParam->m_strParameterName == pName) {
                selection.push_back(std::make_unique<CExportParam>(*pParam));
                // The first entry of that name wins, so a name the catalogue holds twice still
                // gives one parameter.
                break;
            }
        }
    }
    // All ten or none: a shorter selection would make the runs incomparable.
    if (selection.size() != std::size(kBenchParams)) {
        selection.clear();
    }
    return selection;
}

bool IsDenseLog(BenchMix nMix) {
    return nMix != BENCH_MIX_STANDARD;
}

std::string DictionaryForSelection(const std::string& strDictionary,
                                   const CExportParamList& selection) {
    std::set<std::string> names;
    for (const auto& pParam : selection) {
        names.insert(pParam->m_nMessageKind == MSG_KIND_DSP ? CarrierOf(pParam->m_strGroupName)
                                                            : pParam->m_strGroupName);
    }
    std::istringstream in(strDictionary);
    std::string strOut;
    for (std::string strLine; std::getline(in, strLine);) {
        std::istringstream words(strLine);
        std::string strWord;
        std::string strLast;
        words >> strWord;
        for (std::string strNext; words >> strNext;) {
            strLast = strNext;
        }
        bool bMessage = strWord == "diag" || strWord == "gki";
        // Only lines that start with "diag" or "gki" are filtered, by their last word; other
        // lines, blank ones included, pass through.
        if (!bMessage || names.count(strLast) != 0) {
            strOut += strLine + "\n";
        }
    }
    return strOut;
}
