/*
 * Maps a reference kind to its column's heading; REF_UE_TIME_STAMP has no case and takes the
 * default.
 */
#include "engine/ReferenceKind.h"

const char* GetReferenceColumnName(std::int32_t nReferenceKind) {
    switch (nReferenceKind) {
        case REF_MESSAGE_INDEX:
            return "Message Index";
        case REF_SFN_DIAG:
            return "SFN";
        default:
            return "UE Time Stamp";
    }
}
