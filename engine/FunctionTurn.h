// The formatting functions' turn of the parts of a log converted on several workers
// (engine/ConversionRanges.h).
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "engine/ConversionRanges.h"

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
    void Run(CRangeItem& item);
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
