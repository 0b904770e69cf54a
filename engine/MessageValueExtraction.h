// The loop that extracts a message's values parameter by parameter and hands each
// parameter's values on, for the files that place them or keep them as events.
#pragma once

#include <string_view>

#include "engine/ConversionJob.h"
#include "engine/ReferenceText.h"

template <typename TTake>
void CConversionJob::ExtractMessageValues(const CLogMessage& message, MessageKind nKind,
                                          const CMessageParams& located, CValueList& values,
                                          CFunctionValues* pFunctions, TTake&& take) {
    ExtractLocatedValues(
        located, [this, &message, nKind] { return GetReferenceValue(message, nKind); }, values,
        pFunctions, take);
}

template <typename TReference, typename TTake>
void CConversionJob::ExtractLocatedValues(const CMessageParams& located, TReference&& reference,
                                          CValueList& values, CFunctionValues* pFunctions,
                                          TTake&& take) {
    // The message's selected parameters are read in selection order. A message starts a row
    // of its own only when its first parameter gives values; the values of later parameters
    // go from the current row on.
    const CParamCandidates* pCandidates = located.pCandidates;
    if (!pCandidates) {
        return;
    }
    for (std::size_t nAt = 0; nAt < pCandidates->size(); ++nAt) {
        const std::uint32_t nParam = (*pCandidates)[nAt];
        values.Clear();
        if (located.nPayloadLength >= 0) {
            ReadParamValues(located.pPayload, located.nPayloadLength, static_cast<int>(nParam),
                            values, pFunctions);
        }
        if (values.IsEmpty()) {
            continue;
        }
        if (nAt == 0) {
            const std::uint32_t nReference = reference();
            char text[kReferenceTextSize];
            take(nParam, true, nReference,
                 std::string_view(text, FormatReferenceText(nReference, text)), values);
        } else {
            take(nParam, false, 0, std::string_view(), values);
        }
    }
}
