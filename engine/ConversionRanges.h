// What the conversion loop and its workers share when parts of the log are converted on
// several workers at once: a part (the messages read for it, what its worker made of them,
// and the worker's memory for it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ConversionJob.h"
#include "engine/MessageBatch.h"
#include "engine/RangePlacement.h"
#include "engine/RowTemplate.h"
#include "engine/ValueList.h"
#include "logfile/LogRecordRuns.h"

class CFunctionTurn;

struct CConversionJob::CRangeItem {
    // The records read for the part, where the log file read them; the batch tells how far
    // the log was read for them and keeps the formatting functions' values.
    CLogRecordRuns records;
    CMessageBatch batch;
    CRangeResult result;
    // The part's place in the log's order, and the functions' turn (null when no selected
    // parameter calls a formatting function).
    std::uint64_t nSequence = 0;
    CFunctionTurn* pTurn = nullptr;
    // The part's messages that carry a selected parameter, as the worker found them (the
    // reading thread only walks the records): where their selected parameters and payload lie
    // and their reference value; and those that call a formatting function, with a copy of
    // what was found in them, so that the functions' turn reads them one after the other.
    struct CLocated {
        const CParamCandidates* pCandidates = nullptr;
        const std::uint8_t* pPayload = nullptr;
        std::int32_t nPayloadLength = -1;
        std::uint32_t nReference = 0;
    };
    std::vector<CLocated> located;
    struct CFunctionMessage {
        std::uint32_t nMessage = 0;
        CMessageParams params;
    };
    std::vector<CFunctionMessage> functionMessages;
    // How many of the part's messages are converted (fewer after a stop request or a failing
    // formatting function), and whether its formatting functions have been called.
    std::size_t nConverted = 0;
    bool bFunctionsCalled = false;
    // The worker's memory, kept with the part for the next one: the extracted values, and
    // the template of the column list the part's lines are written under.
    CValueList values;
    CRowTemplate rowTemplate;
    std::uint64_t nColumnsVersion = ~std::uint64_t{0};
    void Clear() {
        records.Clear();
        batch.Clear();
        result.Clear();
        located.clear();
        functionMessages.clear();
        nConverted = 0;
        bFunctionsCalled = false;
    }
    bool IsEmpty() const { return batch.IsEmpty(); }
};
