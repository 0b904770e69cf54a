/*
 * Turns a selection of parameters into tables keyed by the numbers found in message bytes, so that
 * decoding needs no name comparisons. Build asks the dictionary for the ids behind diagnostic and
 * GKI group names. A DSP group name is split by the helpers into a carrier name and a hexadecimal
 * id, which together form the key. A parameter whose name yields no key is left out of the tables
 * but keeps its place in the function list.
 */
#include "engine/ParamIndex.h"

#include "catalogue/ParamCatalog.h"

#include "engine/FormatterLibraries.h"
#include "platform/HexDigits.h"

namespace {

// Position of the DSP id in a group name: after the first "__" at b, the "__" searched from
// b + 3 at c, the "0x" (or, when there is none, "0X") searched from c + 3.
std::size_t FindDspIdPosition(const std::string& strGroup) {
    // In "HAL__IPC__PLP_MSG0x01A3" b is 3, c is 8 and the id starts at 17. A search that starts
    // past the end of the text just finds nothing.
    std::size_t b = strGroup.find("__");
    if (b == std::string::npos) {
        return std::string::npos;
    }
    std::size_t c = strGroup.find("__", b + 3);
    if (c == std::string::npos) {
        return std::string::npos;
    }
    std::size_t x = strGroup.find("0x", c + 3);
    if (x == std::string::npos) {
        x = strGroup.find("0X", c + 3);
    }
    return x;
}

}  // namespace

std::string GetDspNamePrefix(const CExportParam& param) {
    std::size_t x = FindDspIdPosition(param.m_strGroupName);
    return x == std::string::npos ? std::string() : param.m_strGroupName.substr(0, x);
}

std::uint16_t GetDspMessageId(const CExportParam& param) {
    std::size_t x = FindDspIdPosition(param.m_strGroupName);
    if (x == std::string::npos) {
        return 0;
    }
    // Read the way a "%x" conversion reads: blanks skipped, an optional 0x or 0X, then hex
    // digits up to the first other character, kept modulo 2^32.
    const std::string& g = param.m_strGroupName;
    std::size_t i = x;
    while (i < g.size() && (g[i] == ' ' || g[i] == '\t')) {
        ++i;
    }
    if (i + 1 < g.size() && g[i] == '0' && (g[i + 1] == 'x' || g[i + 1] == 'X')) {
        i += 2;
    }
    std::uint32_t nValue = 0;
    for (; i < g.size() && HexDigitValue(g[i]) >= 0; ++i) {
        nValue = (nValue << 4) | static_cast<std::uint32_t>(HexDigitValue(g[i]));
    }
    // Keeping 16 bits stops a long id from spilling into the carrier's part of the key built in
    // Build.
    return static_cast<std::uint16_t>(nValue & 0xFFFF);
}

void CParamIndex::Build(const CExportParamList& params, const CMessageDictionary& dictionary,
                        const std::string& strAppFolder) {
    // Emptied first, so that a repeated Build keeps no positions from an earlier selection.
    m_diag.Clear();
    m_dsp.Clear();
    m_gki.Clear();
    m_bCarrierKnown[0] = dictionary.FindDiagKey(kIpcSendCarrier, m_nCarrierKey[0]);
    m_bCarrierKnown[1] = dictionary.FindDiagKey(kPlpMessageCarrier, m_nCarrierKey[1]);
    m_nSignalHeaderSize = dictionary.GetSignalHeaderSize();
    m_nFrameHeaderSize = dictionary.GetFrameHeaderSize();
    m_nPackingMode = dictionary.GetPackingMode();

    CFormatterLibraries libraries(strAppFolder);
    m_functions.assign(params.size(), nullptr);
    // Positions are added in rising order, which keeps each list in selection order; parameters of
    // the same message share one list.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const CExportParam& param = *params[i];
        std::uint32_t nKey = 0;
        switch (param.m_nMessageKind) {
            case MSG_KIND_DIAG:
                if (dictionary.FindDiagKey(param.m_strGroupName, nKey)) {
                    m_diag.Insert(nKey).push_back(static_cast<std::uint32_t>(i));
                }
                break;
            case MSG_KIND_DSP: {
                std::string strPrefix = GetDspNamePrefix(param);
                int nCarrier = strPrefix == kIpcSendCarrier      ? 0
                               : strPrefix == kPlpMessageCarrier ? 1
                                                                 : -1;
                if (nCarrier >= 0 && m_bCarrierKnown[nCarrier]) {
                    // The carrier sits above the 16-bit id: slot 1 with id 0x01A3 gives 0x101A3,
                    // the same key FindDsp forms.
                    nKey = (static_cast<std::uint32_t>(nCarrier) << 16) | GetDspMessageId(param);
                    m_dsp.Insert(nKey).push_back(static_cast<std::uint32_t>(i));
                }
                break;
            }
            case MSG_KIND_GKI:
                if (dictionary.FindGkiId(param.m_strGroupName, nKey)) {
                    m_gki.Insert(nKey).push_back(static_cast<std::uint32_t>(i));
                }
                break;
            default:
                break;
        }
        // Looked up even when the parameter entered no table; without a function the entry stays
        // null.
        if (param.m_bUseFunction) {
            m_functions[i] = libraries.Find(param.m_strDllName, param.m_strFuncName, i);
        }
    }
    m_formatterFailures = libraries.TakeFailures();
}
