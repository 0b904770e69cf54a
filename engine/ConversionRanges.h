// What the conversion loop and its workers share when parts of the log are converted on
// several workers at once: a part (the messages read for it, and what its worker made of
// them) and a worker's own memory.
#pragma once

#include "engine/ConversionJob.h"
#include "engine/MessageBatch.h"
#include "engine/RangePlacement.h"
#include "engine/RowTemplate.h"
#include "engine/ValueList.h"

struct CConversionJob::CRangeItem {
    CMessageBatch batch;
    CRangeResult result;
    void Clear() {
        batch.Clear();
        result.Clear();
    }
    bool IsEmpty() const { return batch.IsEmpty(); }
};

struct CConversionJob::CRangeWorker {
    CValueList values;
    CRowTemplate rowTemplate;
    std::uint64_t nColumnsVersion = ~std::uint64_t{0};
};
