// Per-job look-up tables that take a message straight to the selected parameters it carries.
//
// A parameter belongs to a message when its kind and group name match the message's name,
// and for DSP messages its id matches too. The dictionary names messages one to one, so the
// tables are keyed by what the message bytes hold (diagnostic ids, DSP carrier and id, GKI
// signal id) and built once per job; each entry lists parameter positions in selection
// order. They also hold what else a message's decoding needs from the dictionary: the
// carriers' ids, the header sizes, the packing mode and the formatting functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ExportParam.h"
#include "decoder/MessageDictionary.h"
#include "engine/FormatterLibraries.h"
#include "engine/KeyTable.h"
#include "formatters/OstrellFormatter.h"

// Positions in the job's selection of the parameters that belong to one message, in
// selection order; and when they are all plain fields, the plan of the message's row
// (engine/PlainRow.h).
class CParamCandidates {
  public:
    std::size_t size() const { return m_params.size(); }
    std::uint32_t operator[](std::size_t i) const { return m_params[i]; }
    std::vector<std::uint32_t>::const_iterator begin() const { return m_params.begin(); }
    std::vector<std::uint32_t>::const_iterator end() const { return m_params.end(); }
    void push_back(std::uint32_t nParam) { m_params.push_back(nParam); }

    // -1: no plan.
    std::int32_t GetPlainRowPlan() const { return m_nPlainRowPlan; }
    void SetPlainRowPlan(std::int32_t nPlan) { m_nPlainRowPlan = nPlan; }

  private:
    std::vector<std::uint32_t> m_params;
    std::int32_t m_nPlainRowPlan = -1;
};

// The name part and the id of a DSP group name: the carrier's name followed by the DSP id
// in hexadecimal ("HAL__IPC__PLP_MSG0x01A3").
std::string GetDspNamePrefix(const CExportParam& param);
std::uint16_t GetDspMessageId(const CExportParam& param);

class CParamIndex {
  public:
    static constexpr const char* kIpcSendCarrier = "HAL__IPC__IPC_SEND";
    static constexpr const char* kPlpMessageCarrier = "HAL__IPC__PLP_MSG";

    void Build(const CExportParamList& params, const CMessageDictionary& dictionary,
               const std::string& strAppFolder);

    // The parameters of a DIAG message with those ids, of a DSP message of that carrier slot
    // (0 IPC_SEND, 1 PLP_MSG) and 9-bit id, and of a GKI signal; null when none.
    const CParamCandidates* FindDiag(std::uint32_t nDiagKey) const {
        return Find(m_diag, nDiagKey);
    }
    const CParamCandidates* FindDsp(int nCarrier, std::uint16_t nDspId) const {
        return Find(m_dsp, (static_cast<std::uint32_t>(nCarrier) << 16) | nDspId);
    }
    const CParamCandidates* FindGki(std::uint32_t nSignalId) const {
        return Find(m_gki, nSignalId);
    }

    // Carrier slot of a diagnostic message's ids: 0 or 1, or -1 when they are no carrier's.
    int GetCarrier(std::uint32_t nDiagKey) const {
        if (m_bCarrierKnown[0] && nDiagKey == m_nCarrierKey[0]) {
            return 0;
        }
        if (m_bCarrierKnown[1] && nDiagKey == m_nCarrierKey[1]) {
            return 1;
        }
        return -1;
    }

    int GetSignalHeaderSize() const { return m_nSignalHeaderSize; }
    int GetFrameHeaderSize() const { return m_nFrameHeaderSize; }
    int GetPackingMode() const { return m_nPackingMode; }
    // Hands every message's list of parameters to fn(candidates).
    template <typename TFn>
    void ForEachCandidates(TFn&& fn) {
        m_diag.ForEachList(fn);
        m_dsp.ForEachList(fn);
        m_gki.ForEachList(fn);
    }
    // The formatting function of the parameter at that position, or null.
    OstrellFormatFunction GetFunction(std::size_t nParam) const { return m_functions[nParam]; }
    // The libraries and functions of the selection that give no values, and why.
    const std::vector<CFormatterFailure>& GetFormatterFailures() const {
        return m_formatterFailures;
    }

  private:
    using CTable = CKeyTable<CParamCandidates>;
    static const CParamCandidates* Find(const CTable& table, std::uint32_t nKey) {
        return table.Find(nKey);
    }

    CTable m_diag;
    CTable m_dsp;
    CTable m_gki;
    bool m_bCarrierKnown[2] = {false, false};
    std::uint32_t m_nCarrierKey[2] = {0, 0};
    int m_nSignalHeaderSize = 8;
    int m_nFrameHeaderSize = 8;
    int m_nPackingMode = 2;
    std::vector<OstrellFormatFunction> m_functions;
    std::vector<CFormatterFailure> m_formatterFailures;
};
