// Telling what kind of message a record holds, finding the selected parameters it carries,
// and cutting their values out of it.
//
// Diagnostic frame (frame kind 1): sub-kind u16 at 0 (0 or 4 a diagnostic message, 5, 6, 7 a
// GKI signal), the SFN counter at 2, the diagnostic ids at 4 and 6, the DIAG payload from 12;
// a DSP message (a diagnostic message with a carrier's ids) has its 9-bit id at 12, its
// payload length at 14 and its payload from 16; a GKI frame has its signal bytes from 8 and,
// for sub-kind 7, a length at 16 that locates the payload. GKI signal record (frame kind 2):
// the signal bytes from 0. No field is ever read outside the message's data.
#include <stdexcept>

#include "engine/ConversionJob.h"
#include "engine/ReferenceText.h"
#include "logfile/LittleEndian.h"

namespace {

// The data each kind is read by.
constexpr std::int32_t kMinFrame = 8;
constexpr std::int32_t kMinDiag = 12;
constexpr std::int32_t kMinDsp = 16;
constexpr std::int32_t kMinGkiFrame = 12;
constexpr std::int32_t kMinGkiFrameLong = 20;
constexpr std::int32_t kMinGkiRecord = 8;

std::uint32_t DiagKeyOf(const std::uint8_t* pData) {
    return CMessageDictionary::DiagKey(LoadLe16(pData + 4), LoadLe16(pData + 6));
}

}  // namespace

MessageKind CConversionJob::ClassifyMessage(const CLogMessage& message) const {
    const std::uint8_t* pData = message.m_pData;
    const std::int32_t nLength = message.m_nDataLength;
    if (!pData || nLength <= 0) {
        return MSG_KIND_UNKNOWN;
    }
    if (message.m_nFrameKind == 1) {
        if (nLength < kMinFrame) {
            return MSG_KIND_UNKNOWN;
        }
        switch (LoadLe16(pData)) {
            case 5:
            case 6:
                return nLength >= kMinGkiFrame ? MSG_KIND_GKI : MSG_KIND_UNKNOWN;
            case 7:
                return nLength >= kMinGkiFrameLong ? MSG_KIND_GKI : MSG_KIND_UNKNOWN;
            case 0:
            case 4:
                // A diagnostic message with a carrier's ids is always a DSP message.
                if (m_index.GetCarrier(DiagKeyOf(pData)) >= 0) {
                    return nLength >= kMinDsp ? MSG_KIND_DSP : MSG_KIND_UNKNOWN;
                }
                return nLength >= kMinDiag ? MSG_KIND_DIAG : MSG_KIND_UNKNOWN;
            default:
                return MSG_KIND_UNKNOWN;
        }
    }
    if (message.m_nFrameKind == 2) {
        return nLength >= kMinGkiRecord ? MSG_KIND_GKI : MSG_KIND_UNKNOWN;
    }
    return MSG_KIND_UNKNOWN;
}

int CConversionJob::FindNextParam(const CParamCandidates* pCandidates, int nPrevious) {
    if (!pCandidates) {
        return -1;
    }
    for (std::uint32_t nParam : *pCandidates) {
        if (static_cast<int>(nParam) > nPrevious) {
            return static_cast<int>(nParam);
        }
    }
    return -1;
}

int CConversionJob::ExtractDiagValues(const CLogMessage& message, CMessageParams& located,
                                      CValueList& values, int nPrevious) {
    if (!located.bLocated) {
        located.bLocated = true;
        located.pCandidates = m_index.FindDiag(DiagKeyOf(message.m_pData));
        located.pPayload = message.m_pData + 12;
        located.nPayloadLength = message.m_nDataLength - 12;
    }
    return ExtractNextValues(located, values, nPrevious);
}

int CConversionJob::ExtractDspValues(const CLogMessage& message, CMessageParams& located,
                                     CValueList& values, int nPrevious) {
    if (!located.bLocated) {
        const std::uint8_t* pData = message.m_pData;
        located.bLocated = true;
        located.pCandidates =
            m_index.FindDsp(m_index.GetCarrier(DiagKeyOf(pData)), LoadLe16(pData + 12) & 0x1FF);
        // A DSP length that runs past the data gives no parameter a value.
        std::int64_t nPayload = LoadLe16(pData + 14);
        located.pPayload = pData + 16;
        located.nPayloadLength = 16 + nPayload <= message.m_nDataLength ? nPayload : -1;
    }
    return ExtractNextValues(located, values, nPrevious);
}

int CConversionJob::ExtractGkiValues(const CLogMessage& message, CMessageParams& located,
                                     CValueList& values, int nPrevious) {
    if (!located.bLocated) {
        const std::uint8_t* pData = message.m_pData;
        std::uint32_t nSignalId = 0;
        std::int64_t nOffset = 0;
        if (message.m_nFrameKind == 2) {
            nSignalId = m_decoder.GetGkiRecordId(pData[0], pData + 1);
            nOffset = std::int64_t{m_index.GetSignalHeaderSize()} + 1;
        } else {
            std::uint16_t nSubKind = LoadLe16(pData);
            nSignalId = m_decoder.GetGkiFrameId(nSubKind, pData + 8);
            if (nSubKind == 5) {
                nOffset = std::int64_t{m_index.GetSignalHeaderSize()} + 8;
            } else if (nSubKind == 6) {
                nOffset = std::int64_t{m_index.GetFrameHeaderSize()} + 8;
            } else {
                std::int64_t nAlign = m_index.GetPackingMode() == 2 ? 4 : 2;
                std::int64_t nLong = LoadLe32(pData + 16);
                nLong = (nLong + nAlign - 1) / nAlign * nAlign;
                nOffset = std::int64_t{m_index.GetFrameHeaderSize()} + 20 + nLong;
            }
        }
        located.bLocated = true;
        located.pCandidates = m_index.FindGki(nSignalId);
        // A payload offset beyond the data gives no parameter a value.
        bool bInside = nOffset >= 0 && nOffset <= message.m_nDataLength;
        located.pPayload = bInside ? pData + nOffset : nullptr;
        located.nPayloadLength = bInside ? message.m_nDataLength - nOffset : -1;
    }
    return ExtractNextValues(located, values, nPrevious);
}

int CConversionJob::ExtractNextValues(const CMessageParams& located, CValueList& values,
                                      int nPrevious) {
    int nParam = FindNextParam(located.pCandidates, nPrevious);
    if (nParam >= 0 && located.nPayloadLength >= 0) {
        ReadParamValues(located.pPayload, located.nPayloadLength, nParam, values);
    }
    return nParam;
}

int CConversionJob::Extract(MessageKind nKind, const CLogMessage& message, CMessageParams& located,
                            CValueList& values, int nPrevious) {
    switch (nKind) {
        case MSG_KIND_DIAG:
            return ExtractDiagValues(message, located, values, nPrevious);
        case MSG_KIND_DSP:
            return ExtractDspValues(message, located, values, nPrevious);
        case MSG_KIND_GKI:
            return ExtractGkiValues(message, located, values, nPrevious);
        default:
            return -1;
    }
}

void CConversionJob::ReadParamValues(const std::uint8_t* pPayload, std::int64_t nLength, int nParam,
                                     CValueList& values) {
    const CExportParam& param = *m_selectedParams[static_cast<std::size_t>(nParam)];
    if (param.m_bUseFunction) {
        if (OstrellFormatFunction pFunction =
                m_index.GetFunction(static_cast<std::size_t>(nParam))) {
            try {
                pFunction(pPayload, static_cast<std::int32_t>(nLength), values.GetFormatterList());
            } catch (const std::exception& error) {
                throw std::runtime_error("the formatting function " + param.m_strFuncName + " of " +
                                         param.m_strDllName + " failed: " + error.what());
            } catch (...) {
                throw std::runtime_error("the formatting function " + param.m_strFuncName + " of " +
                                         param.m_strDllName +
                                         " failed with an exception that is not a std::exception");
            }
        }
        return;
    }
    const std::int64_t o = param.m_nOffset;
    const std::int64_t s = param.m_nSize;
    if (o < 0 || s < 0 || o >= nLength || o + s > nLength) {
        return;
    }
    const std::uint8_t* pField = pPayload + o;
    switch (s) {
        case 1:
            values.AppendNumber(pField[0]);
            break;
        case 2:
            values.AppendNumber(LoadLe16(pField));
            break;
        case 4:
            values.AppendNumber(LoadLe32(pField));
            break;
        default:
            values.Append(std::string_view(reinterpret_cast<const char*>(pField),
                                           static_cast<std::size_t>(s)));
            break;
    }
}
