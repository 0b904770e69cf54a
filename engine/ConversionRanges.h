// What the conversion loop and its workers share when parts of the log are converted on
// several workers at once: a part (the messages read for it, what its worker made of them,
// and the worker's memory for it).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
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

// The formatting functions' turn: the parts call them one after the other, in the log's order
// (part n once part n - 1 has), so that they are still called one at a time and in order. A
// part cut short by a stop request or a failing function leaves nothing to the parts after it.
// The thread that calls a part's functions goes on with the parts after it that are waiting
// for their turn: the turn goes on at once, where waking the next part's thread would hold up
// every later part for as long as the wake-up takes.
class CFunctionTurn {
  public:
    using CRangeItem = CConversionJob::CRangeItem;
    // Calls a part's functions; returns whether the parts after it give nothing (bStopped:
    // because of a stop request). Called on the thread of any part, never two at once.
    using CCalls = std::function<bool(CRangeItem& item, bool& bStopped)>;

    // Parts whose numbers differ by this much must not wait for their turn at once (fewer
    // parts are under way).
    static constexpr std::size_t kSlots = 32;

    explicit CFunctionTurn(CCalls calls) : m_calls(std::move(calls)) {}

    // Has the part's functions called in its turn (item.nSequence), on this thread or on that
    // of a part before it; returns once they have been. A part after a cut gives nothing.
    void Run(CRangeItem& item) {
        std::unique_lock<std::mutex> lock(m_mutex);
        CSlot& slot = SlotOf(item.nSequence);
        slot.pWaiting = &item;
        // The turn moves on only once a part's calls are done: a part whose turn it is when it
        // comes finds nobody calling.
        if (m_nTurn != item.nSequence) {
            slot.called.wait(lock, [&item] { return item.bFunctionsCalled; });
            return;
        }
        for (;;) {
            CSlot& next = SlotOf(m_nTurn);
            CRangeItem* pItem = next.pWaiting;
            if (!pItem || pItem->nSequence != m_nTurn) {
                break;
            }
            next.pWaiting = nullptr;
            bool bCut = m_bCut;
            bool bStopped = false;
            if (bCut) {
                pItem->nConverted = 0;
            } else {
                lock.unlock();
                bCut = m_calls(*pItem, bStopped);
                lock.lock();
            }
            m_bCut = m_bCut || bCut;
            m_bStopped = m_bStopped || bStopped;
            ++m_nTurn;
            pItem->bFunctionsCalled = true;
            if (pItem != &item) {
                next.called.notify_all();
            }
        }
    }
    bool WasStopped() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bStopped;
    }

  private:
    // A part waits in the slot of its number.
    struct CSlot {
        CRangeItem* pWaiting = nullptr;
        std::condition_variable called;
    };
    CSlot& SlotOf(std::uint64_t nSequence) { return m_slots[nSequence % m_slots.size()]; }

    const CCalls m_calls;
    mutable std::mutex m_mutex;
    std::array<CSlot, kSlots> m_slots;
    std::uint64_t m_nTurn = 0;
    bool m_bCut = false;
    bool m_bStopped = false;
};
