// What the conversion loop and its workers share when parts of the log are converted on
// several workers at once: a part (the messages read for it, what its worker made of them,
// and the worker's memory for it).
#pragma once

#include "engine/ConversionJob.h"
#include "engine/MessageBatch.h"
#include "engine/RangePlacement.h"
#include "engine/RowTemplate.h"
#include "engine/ValueList.h"

struct CConversionJob::CRangeItem {
    CMessageBatch batch;
    CRangeResult result;
    // The worker's memory, kept with the part for the next one: the extracted values, and
    // the template of the column list the part's lines are written under.
    CValueList values;
    CRowTemplate rowTemplate;
    std::uint64_t nColumnsVersion = ~std::uint64_t{0};
    void Clear() {
        batch.Clear();
        result.Clear();
    }
    bool IsEmpty() const { return batch.IsEmpty(); }
};
