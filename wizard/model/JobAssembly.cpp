/*
 * Turns the wizard's choices into the fields of a conversion job: the tree gives the parameters,
 * the reference page gives a name and two limit texts. AssembleJob settles the reference kind and
 * the clock format from the name first, because ConvertLimit picks its arithmetic by them.
 * IsLimitInRange works out the same values before the cut to 32 bits, so the two have to change
 * together.
 */
#include "wizard/model/JobAssembly.h"

#include "engine/ConversionJob.h"
#include "engine/ReferenceKind.h"
#include "engine/ReferenceNames.h"
#include "wizard/model/LimitText.h"
#include "wizard/model/ParamTree.h"
#include "wizard/model/ReferencePageModel.h"

namespace {

// The size check comes first because the subtraction is unsigned: with a text shorter than the
// ending it would wrap to a huge position and substr would throw.
bool EndsWith(const std::string& strText, const char* pszEnd) {
    std::string_view end(pszEnd);
    return strText.size() >= end.size() &&
           std::string_view(strText).substr(strText.size() - end.size()) == end;
}

// Microseconds of a time text (the four-field formats' unit).
std::int64_t TimeTextMicroseconds(const CTimeLimitFields& fields) {
    // Widening the minutes first puts the whole sum in 64 bits: 99:99.999.999 is 6039999999
    // microseconds, more than 32 bits hold.
    return ((static_cast<std::int64_t>(fields.m_nMinutes) * 60 + fields.m_nSeconds) * 1000 +
            fields.m_nMilliseconds) *
               1000 +
           fields.m_nMicroseconds;
}

// Tenths of a microsecond of a time text (the five-field formats' unit).
std::int64_t TimeTextTenths(const CTimeLimitFields& fields) {
    return TimeTextMicroseconds(fields) * 10 + fields.m_nTenths;
}

std::uint32_t Low32(std::int64_t nValue) {
    return static_cast<std::uint32_t>(nValue);
}

constexpr std::int64_t kMax32 = 0xFFFFFFFF;

// The clock count of a time text in one of the three clock formats, exact (the fields are
// at most a few digits each, so 64 bits never overflow).
std::int64_t TimeTextCount(const CTimeLimitFields& fields, std::int32_t nFormat) {
    switch (nFormat) {
        case TS_TESSALY_SLOW:
            // One second is 1000000 microseconds and gives 32768. With two digits each for minutes
            // and seconds the count stays below 197918720, so a slow limit fits 32 bits.
            return TimeTextMicroseconds(fields) * 32768 / 1000000;
        case TS_TESSALY_FAST:
            // One second is 10000000 tenths and gives 3250000, so the count passes 32 bits a
            // little after 22:01.5.
            return TimeTextTenths(fields) * 3250000 / 10000000;
        case TS_MARROQ: {
            std::int64_t t = TimeTextTenths(fields);
            // 1843 is half of 3686, taken off before the division truncates: t = 4 gives 12901 /
            // 10000 = 1, and one second, t = 10000000, gives 3685999.
            return t == 0 ? 0 : (t * 3686 - 1843) / 10000;
        }
        default:
            return 0;
    }
}

}  // namespace

std::int32_t GetReferenceKindFromName(const std::string& strName) {
    if (strName == kReferenceNameMessageIndex) {
        return REF_MESSAGE_INDEX;
    }
    if (strName == kReferenceNameSfn) {
        return REF_SFN_DIAG;
    }
    return REF_UE_TIME_STAMP;
}

// The tested endings exclude one another, so their order does not affect the result.
std::int32_t GetTimeFormatFromName(const std::string& strName) {
    if (EndsWith(strName, "(Slow)")) {
        return TS_TESSALY_SLOW;
    }
    if (EndsWith(strName, "(Fast)")) {
        return TS_TESSALY_FAST;
    }
    if (EndsWith(strName, "(Ticks)")) {
        return TS_TICKS;
    }
    return TS_MARROQ;
}

std::uint32_t ConvertLimit(const std::string& strText, std::int32_t nKind, std::int32_t nFormat) {
    switch (nKind) {
        case REF_MESSAGE_INDEX:
            return ReadLeadingDecimal(strText);
        case REF_UE_TIME_STAMP: {
            if (nFormat == TS_TICKS) {
                return ReadLeadingDecimal(strText);
            }
            // A count above 32 bits wraps here without any sign of it; IsLimitInRange is the check
            // that has to come before.
            return Low32(TimeTextCount(ReadTimeLimitFields(strText), nFormat));
        }
        // The text 0x1A2B is read as 1A2B, which is 6699. A text of two characters or fewer gives
        // 0.
        case REF_SFN_DIAG:
            // After the field's "0x".
            return strText.size() > 2 ? ReadHexNumber(std::string_view(strText).substr(2)) : 0;
        default:
            return 0;
    }
}

bool IsLimitInRange(const std::string& strText, std::int32_t nKind, std::int32_t nFormat) {
    const bool bDecimal =
        nKind == REF_MESSAGE_INDEX || (nKind == REF_UE_TIME_STAMP && nFormat == TS_TICKS);
    if (bDecimal) {
        // Compared as digits because ReadLeadingDecimal wraps: it reads 4294967296 as 0, which
        // would pass a numeric test.
        return CompareLeadingDecimals(strText, "4294967295") <= 0;
    }
    if (nKind == REF_UE_TIME_STAMP) {
        return TimeTextCount(ReadTimeLimitFields(strText), nFormat) <= kMax32;
    }
    if (nKind == REF_SFN_DIAG) {
        bool bOverflow = false;
        if (strText.size() > 2) {
            // The value returned is capped at 0xFFFFFFFF, so only the flag tells a number that is
            // too large from one that just fits.
            ReadHexNumber(std::string_view(strText).substr(2), &bOverflow);
        }
        return !bOverflow;
    }
    return true;
}

void CollectSelectedParams(const CParamTree& tree, CExportParamList& list) {
    for (const CParamTreeItem* pItem = tree.GetFirstItem(); pItem;
         pItem = tree.GetNextItem(pItem)) {
        // A checked leaf without a parameter (never built by FillParameterTree) has nothing
        // to copy.
        if (tree.IsChecked(pItem) && pItem->GetItemData()) {
            // The list owns a new object for each leaf, while the tree's item data only points at
            // a parameter owned elsewhere.
            list.push_back(std::make_unique<CExportParam>(*pItem->GetItemData()));
        }
    }
}

void AssembleJob(CConversionJob& job, const CParamTree& tree,
                 const CReferencePageModel& referencePage) {
    // CollectSelectedParams only appends, so without this a second assembly would add the new
    // choice to the previous one.
    job.m_selectedParams.clear();
    CollectSelectedParams(tree, job.m_selectedParams);
    const std::string strName = referencePage.GetReferenceName();
    job.m_nReferenceKind = GetReferenceKindFromName(strName);
    if (job.m_nReferenceKind == REF_UE_TIME_STAMP) {
        // For the other kinds an older format may remain in the job; ConvertLimit reads the format
        // only for REF_UE_TIME_STAMP, so it does not affect their limits.
        job.m_nTimeFormat = GetTimeFormatFromName(strName);
    }
    job.m_bStartLimit = referencePage.IsStartLimitSet() ? 1 : 0;
    job.m_bEndLimit = referencePage.IsEndLimitSet() ? 1 : 0;
    if (job.m_bStartLimit) {
        job.m_nStartLimit =
            ConvertLimit(referencePage.GetStartText(), job.m_nReferenceKind, job.m_nTimeFormat);
    }
    if (job.m_bEndLimit) {
        job.m_nEndLimit =
            ConvertLimit(referencePage.GetEndText(), job.m_nReferenceKind, job.m_nTimeFormat);
    }
}
