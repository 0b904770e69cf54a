// The layout of a message's data (the bytes after a record's header), in one place for the
// converter, the viewer and the log generator. All integers are little-endian.
//
//   diagnostic frame (LOG_FRAME_DIAGNOSTIC), sub-kind at 0:
//     DIAG       sub-kind 0|4, SFN @2, ids @4 @6, time stamp @8, payload @12
//     DSP        as DIAG with a carrier's ids; DSP id word @12 (low 9 bits), payload
//                length @14, payload @16
//     GKI frame  sub-kind 5|6|7, SFN @2, time stamp @4, signal bytes @8; sub-kind 7: a length
//                L @16; payload @ signal header + 8 (5), frame header + 8 (6), frame header +
//                20 + L rounded up to 4 (packing mode 2) or 2 (any other mode) (7)
//   GKI signal record (LOG_FRAME_GKI_RECORD): signal id byte @0 and word @1, SFN @2 (its low byte
//     shared with the word @1), time stamp @4, payload @ signal header + 1
//
// A message shorter than the fixed fields of its kind is not converted; no field is ever read
// outside the data.
#pragma once

#include <cstdint>

#include "logfile/LogFormat.h"
#include "platform/LittleEndian.h"

// Sub-kinds of a diagnostic frame.
inline constexpr std::uint16_t kSubKindDiag = 0;
inline constexpr std::uint16_t kSubKindDiagAlternate = 4;
inline constexpr std::uint16_t kSubKindGkiSignal = 5;
inline constexpr std::uint16_t kSubKindGkiFrame = 6;
inline constexpr std::uint16_t kSubKindGkiLong = 7;

// Field offsets.
inline constexpr std::int32_t kSubKindOffset = 0;
inline constexpr std::int32_t kSfnOffset = 2;
inline constexpr std::int32_t kDiagId1Offset = 4;
inline constexpr std::int32_t kDiagId2Offset = 6;
inline constexpr std::int32_t kDiagTimeStampOffset = 8;
inline constexpr std::int32_t kDiagPayloadOffset = 12;
inline constexpr std::int32_t kDspIdOffset = 12;
inline constexpr std::int32_t kDspLengthOffset = 14;
inline constexpr std::int32_t kDspPayloadOffset = 16;
inline constexpr std::uint16_t kDspIdMask = 0x1FF;
inline constexpr std::int32_t kGkiTimeStampOffset = 4;
inline constexpr std::int32_t kGkiSignalOffset = 8;
inline constexpr std::int32_t kGkiLongLengthOffset = 16;
inline constexpr std::int32_t kGkiRecordSignalWordOffset = 1;

// The shortest data each kind is read by.
inline constexpr std::int32_t kMinFrameLength = 8;
inline constexpr std::int32_t kMinDiagLength = 12;
inline constexpr std::int32_t kMinDspLength = 16;
inline constexpr std::int32_t kMinGkiFrameLength = 12;
inline constexpr std::int32_t kMinGkiLongFrameLength = 20;
inline constexpr std::int32_t kMinGkiRecordLength = 8;

// What the fixed fields tell of a message, before the dictionary is asked.
enum FrameShape : std::int32_t {
    FRAME_SHAPE_NONE = 0,  // too short, or of no kind that is converted
    FRAME_SHAPE_DIAG,      // a diagnostic message (DIAG, or DSP when its ids are a carrier's)
    FRAME_SHAPE_GKI_FRAME,
    FRAME_SHAPE_GKI_RECORD,
};

struct CMessageFrame {
    FrameShape nShape = FRAME_SHAPE_NONE;
    std::uint16_t nSubKind = 0;  // diagnostic frames
    std::uint16_t nSfn = 0;
    std::uint32_t nTimeStamp = 0;
    std::uint16_t nId1 = 0;  // diagnostic messages
    std::uint16_t nId2 = 0;
};

// The shape and fixed fields of a message's data. A diagnostic message of at least
// kMinDiagLength bytes is FRAME_SHAPE_DIAG whether or not it is long enough for a DSP message
// (kMinDspLength): only the dictionary tells the two apart.
inline CMessageFrame ParseMessageFrame(std::int32_t nFrameKind, const std::uint8_t* pData,
                                       std::int32_t nLength) {
    CMessageFrame frame;
    if (!pData) {
        return frame;
    }
    if (nFrameKind == LOG_FRAME_GKI_RECORD) {
        if (nLength >= kMinGkiRecordLength) {
            frame.nShape = FRAME_SHAPE_GKI_RECORD;
            frame.nSfn = LoadLe16(pData + kSfnOffset);
            frame.nTimeStamp = LoadLe32(pData + kGkiTimeStampOffset);
        }
        return frame;
    }
    if (nFrameKind != LOG_FRAME_DIAGNOSTIC || nLength < kMinFrameLength) {
        return frame;
    }
    frame.nSubKind = LoadLe16(pData + kSubKindOffset);
    frame.nSfn = LoadLe16(pData + kSfnOffset);
    switch (frame.nSubKind) {
        case kSubKindDiag:
        case kSubKindDiagAlternate:
            if (nLength >= kMinDiagLength) {
                frame.nShape = FRAME_SHAPE_DIAG;
                frame.nId1 = LoadLe16(pData + kDiagId1Offset);
                frame.nId2 = LoadLe16(pData + kDiagId2Offset);
                frame.nTimeStamp = LoadLe32(pData + kDiagTimeStampOffset);
            }
            break;
        case kSubKindGkiSignal:
        case kSubKindGkiFrame:
        case kSubKindGkiLong:
            if (nLength >=
                (frame.nSubKind == kSubKindGkiLong ? kMinGkiLongFrameLength : kMinGkiFrameLength)) {
                frame.nShape = FRAME_SHAPE_GKI_FRAME;
                frame.nTimeStamp = LoadLe32(pData + kGkiTimeStampOffset);
            }
            break;
        default:
            break;
    }
    return frame;
}

// Where the payload of a GKI frame starts, from the dictionary's header sizes and packing
// mode and (sub-kind 7) the length L of the frame.
inline std::int64_t GetGkiFramePayloadOffset(std::uint16_t nSubKind, std::uint32_t nLongLength,
                                             std::int64_t nSignalHeaderSize,
                                             std::int64_t nFrameHeaderSize, int nPackingMode) {
    if (nSubKind == kSubKindGkiSignal) {
        return nSignalHeaderSize + kGkiSignalOffset;
    }
    if (nSubKind == kSubKindGkiFrame) {
        return nFrameHeaderSize + kGkiSignalOffset;
    }
    const std::int64_t nAlign = nPackingMode == 2 ? 4 : 2;
    const std::int64_t nRounded = (std::int64_t{nLongLength} + nAlign - 1) / nAlign * nAlign;
    return nFrameHeaderSize + kMinGkiLongFrameLength + nRounded;
}

// Where the payload of a GKI signal record starts.
inline std::int64_t GetGkiRecordPayloadOffset(std::int64_t nSignalHeaderSize) {
    return nSignalHeaderSize + 1;
}
