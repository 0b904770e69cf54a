// The six names of the reference choice, in the reference page's order, as the page, the
// settings files, the command line, the Python module and the job's log information spell
// them.
#pragma once

#include <array>
#include <string>

inline constexpr const char* kReferenceNameMessageIndex = "Message Index";
inline constexpr const char* kReferenceNameSlow = "UE Time Stamp (Slow)";
inline constexpr const char* kReferenceNameFast = "UE Time Stamp (Fast)";
inline constexpr const char* kReferenceNameMarroq = "UE Time Stamp (Marroq)";
inline constexpr const char* kReferenceNameTicks = "UE Time Stamp (Ticks)";
inline constexpr const char* kReferenceNameSfn = "SFN (Diag Counter)";

inline constexpr std::array<const char*, 6> kReferenceNames = {
    kReferenceNameMessageIndex, kReferenceNameSlow,  kReferenceNameFast,
    kReferenceNameMarroq,       kReferenceNameTicks, kReferenceNameSfn};

// The names in double quotes, separated by ", ", for messages that list them.
inline std::string ListReferenceNames() {
    std::string strList;
    for (const char* pName : kReferenceNames) {
        strList += (strList.empty() ? "\"" : ", \"") + std::string(pName) + "\"";
    }
    return strList;
}
