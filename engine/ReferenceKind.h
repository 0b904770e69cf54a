// What the reference column of a conversion holds, and the clock behind a UE time stamp.
#pragma once

#include <cstdint>

enum ReferenceKind : std::int32_t {
    REF_MESSAGE_INDEX = 0,
    REF_UE_TIME_STAMP = 1,
    REF_SFN_DIAG = 3,
};

// The values do not follow the order of the wizard's format list.
enum TimeStampFormat : std::int32_t {
    TS_TESSALY_FAST = 0,  // 3,250,000 counts per second
    TS_TESSALY_SLOW = 1,  // 32,768 counts per second
    TS_MARROQ = 2,        // 3,686 counts per millisecond
    TS_TICKS = 3,         // the raw count
};

// The reference column's name: "Message Index", "UE Time Stamp" or "SFN". Any other kind
// (never assembled) is treated as the UE time stamp.
const char* GetReferenceColumnName(std::int32_t nReferenceKind);
