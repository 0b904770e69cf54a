// Runs placement beside extraction: the conversion loop fills event chunks and hands each
// full chunk over; a thread of this stage applies them to the output table in order. Small
// logs apply their events on the loop's own thread instead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/PlacementEvents.h"

class CPlacementStage {
  public:
    using CApply = std::function<void(const CPlacementEvents&)>;

    CPlacementStage(CApply apply, bool bThreaded);
    ~CPlacementStage();
    CPlacementStage(const CPlacementStage&) = delete;
    CPlacementStage& operator=(const CPlacementStage&) = delete;

    // The chunk that the loop fills.
    CPlacementEvents& Current() { return *m_pCurrent; }
    // Hands the current chunk over once it is large enough.
    void FlushIfFull() {
        if (m_pCurrent->GetByteCount() >= kChunkBytes) {
            Hand();
        }
    }
    // True once placement has failed; the loop should stop reading.
    bool HasFailed() const { return m_bFailed.load(std::memory_order_relaxed); }
    // Hands the last chunk over, waits until every chunk is applied, and rethrows the first
    // error of placement.
    void Finish();

  private:
    static constexpr std::size_t kChunkBytes = 64 << 10;
    static constexpr std::size_t kMaxWaiting = 8;

    void Hand();
    void Run();

    CApply m_apply;
    bool m_bThreaded;
    std::unique_ptr<CPlacementEvents> m_pCurrent;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<CPlacementEvents>> m_waiting;
    std::vector<std::unique_ptr<CPlacementEvents>> m_spare;
    bool m_bBusy = false;
    bool m_bEnd = false;
    std::exception_ptr m_pError;
    std::atomic<bool> m_bFailed{false};
    std::thread m_thread;
};
