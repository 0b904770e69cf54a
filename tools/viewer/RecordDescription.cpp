/*
 * Turns one log record into the texts of a table row. DescribeRecord fills the columns that every
 * record has, then passes message records with data to one of two describers according to the
 * frame kind. These parse the frame and add kind, SFN, time stamp and a name looked up in the
 * shared decoder. A describer returns early when the bytes or the shape do not fit, which leaves
 * the remaining columns empty.
 */
#include "tools/viewer/RecordDescription.h"

#include <cstdint>
#include <string>

#include "decoder/MessageDecoder.h"
#include "decoder/MessageFrame.h"
#include "logfile/LogFormat.h"
#include "logfile/LogMessage.h"
#include "platform/LittleEndian.h"

namespace {

// Diagnostic messages with the ids of one of these names are shown as DSP, with the id found
// inside them.
const char* const kCarrierNames[] = {"HAL__IPC__IPC_SEND", "HAL__IPC__PLP_MSG"};

QString FromStd(const std::string& str) {
    return QString::fromLocal8Bit(str.c_str());
}

// Pads to nDigits but never cuts: 427 with 4 digits gives "0x01AB". The upper-casing applies to
// the digits alone, so the prefix keeps its small x.
QString Hex(std::uint32_t nValue, int nDigits) {
    return QStringLiteral("0x") +
           QString::number(nValue, 16).rightJustified(nDigits, QLatin1Char('0')).toUpper();
}

QString RecordTypeText(std::int32_t nType) {
    switch (nType) {
        case LOG_RECORD_MESSAGE:
            return QStringLiteral("Message");
        case LOG_RECORD_LOG_INFORMATION:
            return QStringLiteral("Log information");
        default:
            return QStringLiteral("Reserved (%1)").arg(nType);
    }
}

// The name of the carrier whose ids the message has, or null.
const char* FindCarrier(std::uint16_t nId1, std::uint16_t nId2) {
    for (const char* pszCarrier : kCarrierNames) {
        std::uint16_t nCarrierId1 = 0;
        std::uint16_t nCarrierId2 = 0;
        // The ids come from the decoder on each call, not from constants here. A carrier whose
        // lookup fails is passed over, so its zeroed ids cannot match a message.
        if (GetDecoder().GetDiagIds(pszCarrier, nCarrierId1, nCarrierId2, 1) &&
            nCarrierId1 == nId1 && nCarrierId2 == nId2) {
            return pszCarrier;
        }
    }
    return nullptr;
}

QString GkiName(std::uint32_t nSignalId) {
    std::string strName;
    if (GetDecoder().GetGkiName(nSignalId, strName)) {
        return FromStd(strName);
    }
    // A signal without a name still gets a distinguishable text, with its id in the 8 digits of a
    // 32-bit value.
    return QStringLiteral("(signal %1)").arg(Hex(nSignalId, 8));
}

void DescribeDiagnosticFrame(const CLogMessage& message, CRecordDescription& description) {
    const std::uint8_t* p = message.m_pData;
    const CMessageFrame frame = ParseMessageFrame(message.m_nFrameKind, p, message.m_nDataLength);
    QString* columns = description.m_columns;
    // The parsed fields are not used below this length, so a short record keeps these columns
    // empty.
    if (message.m_nDataLength < kMinFrameLength) {
        return;
    }
    // Set before the shape is examined, so a frame of another shape still shows its SFN.
    columns[RECORD_COLUMN_SFN] = Hex(frame.nSfn, 4);
    if (frame.nShape == FRAME_SHAPE_DIAG) {
        columns[RECORD_COLUMN_TIME_STAMP] = QString::number(frame.nTimeStamp);
        // Tested before the general DIAG case, because a carrier also has the DIAG shape and would
        // otherwise be listed under its own name.
        if (const char* pszCarrier = FindCarrier(frame.nId1, frame.nId2)) {
            // The id is read from inside the data, so the length is checked first. A carrier that
            // is too short keeps its SFN and time stamp but gets no kind or name.
            if (message.m_nDataLength >= kMinDspLength) {
                columns[RECORD_COLUMN_KIND] = QStringLiteral("DSP");
                // The masked id is joined straight to the name: 0x12 in the second carrier gives
                // "HAL__IPC__PLP_MSG0x0012".
                columns[RECORD_COLUMN_MESSAGE] = QString::fromLatin1(pszCarrier) +
                                                 Hex(LoadLe16(p + kDspIdOffset) & kDspIdMask, 4);
            }
            return;
        }
        columns[RECORD_COLUMN_KIND] = QStringLiteral("DIAG");
        std::string strName;
        // Whether a name was found is judged by strName staying empty; the two ids are then shown
        // in its place.
        GetDecoder().GetDiagName(frame.nId1, frame.nId2, strName, 0);
        columns[RECORD_COLUMN_MESSAGE] =
            strName.empty()
                ? QStringLiteral("(ids %1 %2)").arg(Hex(frame.nId1, 4), Hex(frame.nId2, 4))
                : FromStd(strName);
        return;
    }
    if (frame.nShape == FRAME_SHAPE_GKI_FRAME) {
        columns[RECORD_COLUMN_KIND] = QStringLiteral("GKI");
        columns[RECORD_COLUMN_TIME_STAMP] = QString::number(frame.nTimeStamp);
        columns[RECORD_COLUMN_MESSAGE] =
            GkiName(GetDecoder().GetGkiFrameId(frame.nSubKind, p + kGkiSignalOffset));
    }
}

void DescribeGkiRecord(const CLogMessage& message, CRecordDescription& description) {
    const std::uint8_t* p = message.m_pData;
    const CMessageFrame frame = ParseMessageFrame(message.m_nFrameKind, p, message.m_nDataLength);
    // The shape is checked before p[0] and the signal word are read, as those offsets have a
    // meaning in this shape only.
    if (frame.nShape != FRAME_SHAPE_GKI_RECORD) {
        return;
    }
    QString* columns = description.m_columns;
    columns[RECORD_COLUMN_KIND] = QStringLiteral("GKI");
    columns[RECORD_COLUMN_SFN] = Hex(frame.nSfn, 4);
    columns[RECORD_COLUMN_TIME_STAMP] = QString::number(frame.nTimeStamp);
    columns[RECORD_COLUMN_MESSAGE] =
        GkiName(GetDecoder().GetGkiRecordId(p[0], p + kGkiRecordSignalWordOffset));
}

QString DataBytes(const CLogMessage& message) {
    // The length is signed, so zero and negative values both end here with an empty text.
    if (!message.m_pData || message.m_nDataLength <= 0) {
        return QString();
    }
    const int nShown = std::min<std::int32_t>(message.m_nDataLength, kRecordDataBytesShown);
    QString text;
    for (int i = 0; i < nShown; ++i) {
        if (i > 0) {
            text += QLatin1Char(' ');
        }
        // Two digits with a leading zero, so a byte of 10 appears as "0A" and the bytes line up.
        text += QStringLiteral("%1").arg(message.m_pData[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    // 20 bytes give 16 pairs and the dots; exactly 16 give no dots.
    if (message.m_nDataLength > nShown) {
        text += QStringLiteral(" ...");
    }
    return text;
}

}  // namespace

QString GetRecordColumnTitle(int nColumn) {
    switch (nColumn) {
        case RECORD_COLUMN_INDEX:
            return QStringLiteral("Index");
        case RECORD_COLUMN_TYPE:
            return QStringLiteral("Record Type");
        case RECORD_COLUMN_KIND:
            return QStringLiteral("Kind");
        case RECORD_COLUMN_MESSAGE:
            return QStringLiteral("Message");
        case RECORD_COLUMN_TIME_STAMP:
            return QStringLiteral("UE Time Stamp");
        case RECORD_COLUMN_SFN:
            return QStringLiteral("SFN");
        case RECORD_COLUMN_LENGTH:
            return QStringLiteral("Length");
        case RECORD_COLUMN_DATA:
            return QStringLiteral("Data");
        default:
            // Columns outside the enum get an empty title.
            return QString();
    }
}

CRecordDescription DescribeRecord(const CLogMessage& message) {
    CRecordDescription description;
    QString* columns = description.m_columns;
    columns[RECORD_COLUMN_INDEX] = QString::number(message.m_nIndex);
    columns[RECORD_COLUMN_TYPE] = RecordTypeText(message.m_nRecordType);
    columns[RECORD_COLUMN_LENGTH] = QString::number(message.m_nDataLength);
    columns[RECORD_COLUMN_DATA] = DataBytes(message);
    // The describers read through m_pData without testing it, so a record without data must stop
    // here with its general columns.
    if (message.m_nRecordType == LOG_RECORD_MESSAGE && message.m_pData) {
        if (message.m_nFrameKind == LOG_FRAME_DIAGNOSTIC) {
            DescribeDiagnosticFrame(message, description);
        } else if (message.m_nFrameKind == LOG_FRAME_GKI_RECORD) {
            DescribeGkiRecord(message, description);
        }
    }
    return description;
}
