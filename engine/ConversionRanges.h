// What the conversion loop and its workers share when parts of the log are converted on
// several workers at once: a part (the messages read for it, what its worker made of them,
// and the worker's memory for it).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/ConversionJob.h"
#include "engine/MessageBatch.h"
#include "engine/RangePlacement.h"
#include "engine/RowTemplate.h"
#include "engine/ValueList.h"
#include "logfile/LogRecordRuns.h"

// The formatting functions' turn: the parts call them one after the other, in the log's order
// (part n once part n - 1 has), so that they are still called one at a time and in order. A
// part cut short by a stop request or a failing function leaves nothing to the parts after it.
class CFunctionTurn {
  public:
    // Waits until it is part nSequence's turn; false when an earlier part has cut the rest.
    bool Wait(std::uint64_t nSequence) {
        std::unique_lock<std::mutex> lock(m_mutex);
        SlotOf(nSequence).wait(lock, [this, nSequence] { return m_nTurn == nSequence; });
        return !m_bCut;
    }
    // Ends the turn of the part that waited for it; bCut: the parts after it give nothing
    // (bStopped: because of a stop request).
    void Pass(bool bCut, bool bStopped) {
        std::uint64_t nNext = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nNext = ++m_nTurn;
            m_bCut = m_bCut || bCut;
            m_bStopped = m_bStopped || bStopped;
        }
        // Only the next part's worker can go on; the others sleep on (a part waits on the
        // condition of its number, shared only with parts far ahead of it).
        SlotOf(nNext).notify_all();
    }
    bool WasStopped() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bStopped;
    }

  private:
    std::condition_variable& SlotOf(std::uint64_t nSequence) {
        return m_slots[nSequence % m_slots.size()];
    }

    mutable std::mutex m_mutex;
    std::array<std::condition_variable, 32> m_slots;
    std::uint64_t m_nTurn = 0;
    bool m_bCut = false;
    bool m_bStopped = false;
};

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
    // reading thread only walks the records): the message where the log file read it, its
    // kind and where its selected parameters lie; and those that call a formatting function,
    // with a copy of what was found in them, so that the functions' turn reads them one
    // after the other.
    struct CLocated {
        CLogMessage message;
        MessageKind nKind = MSG_KIND_UNKNOWN;
        CMessageParams params;
    };
    std::vector<CLocated> located;
    struct CFunctionMessage {
        std::uint32_t nMessage = 0;
        CMessageParams params;
    };
    std::vector<CFunctionMessage> functionMessages;
    // How many of the part's messages are converted (fewer after a stop request or a failing
    // formatting function).
    std::size_t nConverted = 0;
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
    }
    bool IsEmpty() const { return batch.IsEmpty(); }
};
