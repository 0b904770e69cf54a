/*
 * Converts a raw reference to its x value, where only time stamps need the time format, and takes
 * the axis title from the last of the reference's names.
 */
#include "plot/series/PlotXAxis.h"

#include "engine/NumericReference.h"
#include "engine/ReferenceKind.h"

double GetPlotX(std::uint32_t nReference, std::int32_t nReferenceKind, std::int32_t nTimeFormat) {
    if (nReferenceKind == REF_UE_TIME_STAMP) {
        return GetTimeStampSeconds(nReference, nTimeFormat);
    }
    return static_cast<double>(nReference);
}

std::string GetPlotXTitle(std::int32_t nReferenceKind, std::int32_t nTimeFormat) {
    return GetNumericReferenceNames(nReferenceKind, nTimeFormat).back();
}
