// The loop that extracts a message's values parameter by parameter and hands each
// parameter's values on, for the files that place them or keep them as events.
#pragma once

#include <string_view>

#include "engine/ConversionJob.h"
#include "engine/ReferenceText.h"

template <typename TTake>
void CConversionJob::ExtractMessageValues(const CLogMessage& message, MessageKind nKind,
                                          CMessageParams& located, CValueList& values,
                                          CFunctionValues* pFunctions, TTake&& take) {
    // A message starts a row of its own only when its first parameter gives values; the
    // values of later parameters go from the current row on.
    bool bFirstCall = true;
    int nPrevious = -1;
    while (bFirstCall || nPrevious >= 0) {
        values.Clear();
        // A located message's next parameter is found without asking by kind.
        nPrevious = located.bLocated
                        ? ExtractNextValues(located, values, nPrevious, pFunctions)
                        : Extract(nKind, message, located, values, nPrevious, pFunctions);
        if (values.IsEmpty()) {
            bFirstCall = false;
            continue;
        }
        if (bFirstCall) {
            const std::uint32_t nReference = GetReferenceValue(message, nKind);
            char text[kReferenceTextSize];
            take(static_cast<std::uint32_t>(nPrevious), true, nReference,
                 std::string_view(text, FormatReferenceText(nReference, text)), values);
        } else {
            take(static_cast<std::uint32_t>(nPrevious), false, 0, std::string_view(), values);
        }
        bFirstCall = false;
    }
}
