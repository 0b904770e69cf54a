// Telling what kind of message a record holds, finding the selected parameters it carries,
// and cutting their values out of it. The layout of the data is decoder/MessageFrame.h's.
#include <stdexcept>

#include "decoder/MessageFrame.h"
#include "engine/ConversionJob.h"
#include "platform/LittleEndian.h"

namespace {

// Reads both ids with no length check, so the data must already have passed ClassifyMessage as a
// diagnostic or DSP message.
std::uint32_t DiagKeyOf(const std::uint8_t* pData) {
    return CMessageDictionary::DiagKey(LoadLe16(pData + kDiagId1Offset),
                                       LoadLe16(pData + kDiagId2Offset));
}

// Calls a parameter's formatting function; what it throws ends the job with the function's
// name and library.
void CallFunction(const CExportParam& param, OstrellFormatFunction pFunction,
                  const std::uint8_t* pPayload, std::int64_t nLength, OstrellValueList* pList) {
    try {
        // Narrowing the length loses nothing for the payloads LocateParams finds, since none is
        // longer than the message's own 32-bit data length.
        pFunction(pPayload, static_cast<std::int32_t>(nLength), pList);
    } catch (const std::exception& error) {
        throw std::runtime_error("the formatting function " + param.m_strFuncName + " of " +
                                 param.m_strDllName + " failed: " + error.what());
    } catch (...) {
        // A thrown value outside std::exception has no text to pass on, so the function and
        // library names are all the user gets to find the culprit.
        throw std::runtime_error("the formatting function " + param.m_strFuncName + " of " +
                                 param.m_strDllName +
                                 " failed with an exception that is not a std::exception");
    }
}

}  // namespace

// The frame's shape alone can't tell DSP from diagnostic messages, because both have the
// diagnostic shape; the index's carriers decide. The kinds given here are what lets LocateParams
// read fixed offsets without checking the length again.
MessageKind CConversionJob::ClassifyMessage(const CLogMessage& message) const {
    if (message.m_nDataLength <= 0) {
        return MSG_KIND_UNKNOWN;
    }
    const CMessageFrame frame =
        ParseMessageFrame(message.m_nFrameKind, message.m_pData, message.m_nDataLength);
    switch (frame.nShape) {
        case FRAME_SHAPE_DIAG:
            // A diagnostic message with a carrier's ids is always a DSP message.
            if (m_work.m_index.GetCarrier(CMessageDictionary::DiagKey(frame.nId1, frame.nId2)) >=
                0) {
                // A carrier's message that is too short becomes unknown and does not fall back to
                // the diagnostic kind, so LocateParams can read the DSP id and length fields
                // directly.
                return message.m_nDataLength >= kMinDspLength ? MSG_KIND_DSP : MSG_KIND_UNKNOWN;
            }
            return MSG_KIND_DIAG;
        case FRAME_SHAPE_GKI_FRAME:
        case FRAME_SHAPE_GKI_RECORD:
            return MSG_KIND_GKI;
        default:
            return MSG_KIND_UNKNOWN;
    }
}

// Expects the kind that ClassifyMessage gave for this same message. True means only that some
// selected parameter belongs to the message: the payload length may still be -1, and
// ExtractLocatedValues then reads no values for any candidate.
bool CConversionJob::LocateParams(const CLogMessage& message, MessageKind nKind,
                                  CMessageParams& located) {
    const std::uint8_t* pData = message.m_pData;
    switch (nKind) {
        case MSG_KIND_DIAG:
            located.pCandidates = m_work.m_index.FindDiag(DiagKeyOf(pData));
            located.pPayload = pData + kDiagPayloadOffset;
            located.nPayloadLength = message.m_nDataLength - kDiagPayloadOffset;
            break;
        case MSG_KIND_DSP: {
            located.pCandidates =
                m_work.m_index.FindDsp(m_work.m_index.GetCarrier(DiagKeyOf(pData)),
                                       LoadLe16(pData + kDspIdOffset) & kDspIdMask);
            // A DSP length that runs past the data gives no parameter a value.
            std::int64_t nPayload = LoadLe16(pData + kDspLengthOffset);
            located.pPayload = pData + kDspPayloadOffset;
            // The stated length must fit in what follows the payload offset: if it says 40 and 30
            // bytes follow, the length becomes -1 and the payload is not cut down to 30. Bytes
            // beyond a stated length that fits are left out.
            located.nPayloadLength =
                kDspPayloadOffset + nPayload <= message.m_nDataLength ? nPayload : -1;
            break;
        }
        case MSG_KIND_GKI: {
            std::uint32_t nSignalId = 0;
            std::int64_t nOffset = 0;
            if (message.m_nFrameKind == LOG_FRAME_GKI_RECORD) {
                nSignalId = m_decoder.GetGkiRecordId(pData[0], pData + kGkiRecordSignalWordOffset);
                nOffset = GetGkiRecordPayloadOffset(m_work.m_index.GetSignalHeaderSize());
            } else {
                std::uint16_t nSubKind = LoadLe16(pData + kSubKindOffset);
                nSignalId = m_decoder.GetGkiFrameId(nSubKind, pData + kGkiSignalOffset);
                // The length field is read for the long sub-kind alone; the others pass 0. The
                // header sizes and packing mode come from the index, so the same frame can have
                // its payload at another offset under another selection.
                nOffset = GetGkiFramePayloadOffset(
                    nSubKind,
                    nSubKind == kSubKindGkiLong ? LoadLe32(pData + kGkiLongLengthOffset) : 0,
                    m_work.m_index.GetSignalHeaderSize(), m_work.m_index.GetFrameHeaderSize(),
                    m_work.m_index.GetPackingMode());
            }
            located.pCandidates = m_work.m_index.FindGki(nSignalId);
            // A payload offset beyond the data gives no parameter a value.
            bool bInside = nOffset >= 0 && nOffset <= message.m_nDataLength;
            // The pointer is formed only for an offset within the data. An offset equal to the
            // data length counts as inside and gives an empty payload of length 0: plain fields
            // find nothing in it, but formatting functions are still called.
            located.pPayload = bInside ? pData + nOffset : nullptr;
            located.nPayloadLength = bInside ? message.m_nDataLength - nOffset : -1;
            break;
        }
        default:
            located.pCandidates = nullptr;
            located.pPayload = nullptr;
            located.nPayloadLength = -1;
            break;
    }
    return located.pCandidates != nullptr;
}

// Once per message: its classification and look-up are taken in here, with no calls between.
[[gnu::flatten]] MessageKind CConversionJob::LocateMessage(const CLogMessage& message,
                                                           CMessageParams& located) {
    // The limits are tested before the look-up, so a message they reject costs no search and
    // leaves the located parameters untouched. Unknown therefore also stands for a recognised
    // message that has nothing to extract.
    const MessageKind nKind = ClassifyMessage(message);
    if (nKind == MSG_KIND_UNKNOWN || !PassesLimits(message, nKind) ||
        !LocateParams(message, nKind, located)) {
        return MSG_KIND_UNKNOWN;
    }
    return nKind;
}

// Appends the values of one parameter to the list and leaves the list as it was when there are
// none, which the extraction loop takes as a parameter without values.
void CConversionJob::ReadParamValues(const std::uint8_t* pPayload, std::int64_t nLength, int nParam,
                                     CValueList& values, CFunctionValues* pFunctions) {
    const CExportParam& param = *m_selectedParams[static_cast<std::size_t>(nParam)];
    if (param.m_bUseFunction) {
        if (OstrellFormatFunction pFunction =
                m_work.m_index.GetFunction(static_cast<std::size_t>(nParam))) {
            if (pFunctions) {
                // The function was already called by CallFunctionsForBatch, so its stored values
                // are taken instead of calling it twice. One entry is used up for each such
                // parameter, even an entry with a count of 0, or later parameters would get their
                // neighbours' values.
                if (!pFunctions->Next(values)) {
                    throw std::logic_error("a formatting function's values are missing");
                }
                return;
            }
            CallFunction(param, pFunction, pPayload, nLength, values.GetFormatterList());
        }
        // A parameter whose function was not found ends here without values; its offset and size
        // are not used to cut raw bytes instead.
        return;
    }
    const std::int64_t o = param.m_nOffset;
    const std::int64_t s = param.m_nSize;
    // A field must lie wholly inside the payload, and no part of it is given otherwise: offset 4
    // with size 4 in a payload of 6 bytes ends at 8 and gives no value. A zero-size field at the
    // very end is refused as well.
    if (o < 0 || s < 0 || o >= nLength || o + s > nLength) {
        return;
    }
    const std::uint8_t* pField = pPayload + o;
    // Sizes 1, 2 and 4 become little-endian numbers. Every other size, such as 3 or 8, is handed
    // on as bytes.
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
            // The message's bytes stay where they are while its values are placed.
            values.AppendInPlace(std::string_view(reinterpret_cast<const char*>(pField),
                                                  static_cast<std::size_t>(s)));
            break;
    }
}

// Does nothing when the parameter has no function, so the caller sees an unchanged list; an
// exception from the function leaves with its name and library added.
void CConversionJob::CallFormatFunction(std::uint32_t nParam, const std::uint8_t* pPayload,
                                        std::int64_t nLength, OstrellValueList* pList) {
    if (OstrellFormatFunction pFunction = m_work.m_index.GetFunction(nParam)) {
        CallFunction(*m_selectedParams[nParam], pFunction, pPayload, nLength, pList);
    }
}

void CConversionJob::CallFunctionsForBatch(const CMessageParams& located,
                                           CMessageBatch::CFunctionValuesWriter& writer) {
    // The same parameters, in the same order, as extraction asks for them.
    if (!located.pCandidates || located.nPayloadLength < 0) {
        // Storing nothing here matches ExtractLocatedValues, which does not ask for values when
        // the candidates are missing or the length is negative, so writer and reader stay in step.
        return;
    }
    for (std::uint32_t nParam : *located.pCandidates) {
        if (OstrellFormatFunction pFunction = m_work.m_index.GetFunction(nParam)) {
            // Each call opens its own entry, whose count is filled in by EndCall, so a function
            // that appends nothing still leaves an entry for the reader to take.
            OstrellValueList* pList = writer.BeginCall();
            try {
                CallFunction(*m_selectedParams[nParam], pFunction, located.pPayload,
                             located.nPayloadLength, pList);
            } catch (...) {
                // Cuts off the open entry with its unwritten count and whatever the function
                // appended before it threw, so the batch keeps only finished calls.
                writer.DropCall();
                throw;
            }
            writer.EndCall();
        }
    }
}
