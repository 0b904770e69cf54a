/*
 * Turns the codes and values of a job into the texts that its descriptions show. The functions
 * keep no state and depend on their arguments alone. Codes that a function does not know get its
 * default text, so no caller has to handle a failure.
 */
#include "engine/sinks/JobFacts.h"

#include <cstdio>

#include "catalogue/MessageKind.h"
#include "engine/ReferenceKind.h"
#include "engine/ReferenceNames.h"
#include "engine/ReferenceText.h"

std::string FormatIsoCreationTime(const CLogSystemTime& time) {
    if (time.wYear == 0) {
        return std::string();
    }
    char text[40];
    // The braces reject a narrowing conversion at compile time and give the unsigned type that %u
    // expects.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{time.wYear},
                  unsigned{time.wMonth}, unsigned{time.wDay}, unsigned{time.wHour},
                  unsigned{time.wMinute}, unsigned{time.wSecond});
    return text;
}

std::string GetReferenceChoiceName(std::int32_t nReferenceKind, std::int32_t nTimeFormat) {
    // The time format counts only after message index and SFN are ruled out. Any other kind is
    // named by its clock, with ticks as the fallback.
    if (nReferenceKind == REF_MESSAGE_INDEX) {
        return kReferenceNameMessageIndex;
    }
    if (nReferenceKind == REF_SFN_DIAG) {
        return kReferenceNameSfn;
    }
    switch (nTimeFormat) {
        case TS_TESSALY_FAST:
            return kReferenceNameFast;
        case TS_TESSALY_SLOW:
            return kReferenceNameSlow;
        case TS_MARROQ:
            return kReferenceNameMarroq;
        default:
            return kReferenceNameTicks;
    }
}

std::string FormatLimitText(std::uint32_t nValue, std::int32_t nReferenceKind,
                            std::int32_t nTimeFormat) {
    char text[kReferenceTextSize];
    // The formatter fills the buffer and its result is the string's length, so the text is not
    // searched for a terminator.
    return std::string(text, FormatReferenceValueText(nValue, nReferenceKind, nTimeFormat, text));
}

const char* GetMessageKindName(std::int32_t nMessageKind) {
    switch (nMessageKind) {
        case MSG_KIND_DIAG:
            return "DIAG";
        case MSG_KIND_GKI:
            return "GKI";
        case MSG_KIND_DSP:
            return "DSP";
        default:
            return "unknown";
    }
}

const char* GetOutcomeName(ConversionResult nResult) {
    switch (nResult) {
        case CONVERT_OK:
            return "converted";
        case CONVERT_STOPPED:
            return "stopped";
        default:
            return "errors";
    }
}

std::string GetLogFileStem(const std::string& strLogFileName) {
    const std::string strEnding = ".qlg";
    // The size must be greater than the ending's, so a name that is just ".qlg" stays whole and
    // the stem is not empty. The comparison is case-sensitive: "trace.qlg" gives "trace",
    // "trace.QLG" is kept.
    if (strLogFileName.size() > strEnding.size() &&
        strLogFileName.compare(strLogFileName.size() - strEnding.size(), strEnding.size(),
                               strEnding) == 0) {
        return strLogFileName.substr(0, strLogFileName.size() - strEnding.size());
    }
    return strLogFileName;
}
