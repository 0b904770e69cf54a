// The six names of the reference choice, in the reference page's order, as the page, the
// settings files, the command line, the Python module and the job's log information spell
// them.
#pragma once

#include <array>
#include <string>

inline constexpr const char* REFERENCE_NAME_MESSAGE_INDEX = "Message Index";
inline constexpr const char* REFERENCE_NAME_SLOW = "UE Time Stamp (Slow)";
inline constexpr const char* REFERENCE_NAME_FAST = "UE Time Stamp (Fast)";
inline constexpr const char* REFERENCE_NAME_MARROQ = "UE Time Stamp (Marroq)";
inline constexpr const char* REFERENCE_NAME_TICKS = "UE Time Stamp (Ticks)";
inline constexpr const char* REFERENCE_NAME_SFN = "SFN (Diag Counter)";

inline constexpr std::array<const char*, 6> REFERENCE_NAMES = {
    REFERENCE_NAME_MESSAGE_INDEX, REFERENCE_NAME_SLOW,  REFERENCE_NAME_FAST,
    REFERENCE_NAME_MARROQ,        REFERENCE_NAME_TICKS, REFERENCE_NAME_SFN};

// The names in double quotes, separated by ", ", for messages that list them.
inline std::string ListReferenceNames() {
    std::string strList;
    for (const char* pName : REFERENCE_NAMES) {
        strList += (strList.empty() ? "\"" : ", \"") + std::string(pName) + "\"";
    }
    return strList;
}
