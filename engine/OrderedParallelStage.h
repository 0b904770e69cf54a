// A stage that works on items on several threads at once and hands the results on in the
// order the items came: the caller fills the current item and submits it; the workers of an
// ordered work queue (platform/OrderedWorkQueue.h) run the work on it; one taker thread takes
// the worked items in submission order and hands them to the take function. At most two items
// per worker are under way, so that memory stays bounded. An item type has Clear() and
// IsEmpty().
//
// The work must not throw (it records its own failures in the item for the taker); an error
// of the taker stops the stage: later items are not taken, and Finish rethrows it.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/OrderedWorkQueue.h"
#include "platform/ThreadBudget.h"

template <typename TItem>
class COrderedParallelStage {
  public:
    using CWork = std::function<void(TItem&)>;
    using CTake = std::function<void(TItem&)>;

    // Runs the work on up to nWorkers threads (the caller's, taken from the process's budget)
    // and the taker on one more, which mostly waits for the next item; IsRunning tells whether
    // at least one worker and the taker could be started.
    COrderedParallelStage(unsigned nWorkers, CWork work, CTake take)
        : m_work(std::move(work)),
          m_take(std::move(take)),
          m_pCurrent(std::make_unique<TItem>()),
          m_workerThreads(nWorkers),
          m_queue(
              [this](std::unique_ptr<TItem>& pItem) {
                  if (pItem) {
                      m_work(*pItem);
                  }
              },
              m_workerThreads, nWorkers, 2 * std::max(1u, nWorkers)) {
        if (m_queue.GetThreadCount() == 0) {
            return;
        }
        try {
            m_taker = std::thread([this] { RunTaker(); });
        } catch (const std::system_error&) {
        }
    }
    ~COrderedParallelStage() { EndTaker(); }
    COrderedParallelStage(const COrderedParallelStage&) = delete;
    COrderedParallelStage& operator=(const COrderedParallelStage&) = delete;

    bool IsRunning() const { return m_taker.joinable(); }

    // The item being filled.
    TItem& Current() { return *m_pCurrent; }
    // Hands the current item over (waits while enough are under way).
    void Submit() {
        if (m_pCurrent->IsEmpty()) {
            return;
        }
        if (HasFailed()) {
            // Nothing more is taken.
            m_pCurrent->Clear();
            return;
        }
        m_queue.Submit(std::move(m_pCurrent));
        std::lock_guard<std::mutex> lock(m_spareMutex);
        if (!m_spare.empty()) {
            m_pCurrent = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            m_pCurrent = std::make_unique<TItem>();
        }
    }
    // True once the taker has failed: the caller should stop submitting.
    bool HasFailed() const { return m_bFailed.load(std::memory_order_relaxed); }
    // Waits until the first nItems items submitted have been taken, or the taker has failed.
    void WaitUntilTaken(std::uint64_t nItems) {
        std::unique_lock<std::mutex> lock(m_takenMutex);
        m_taken.wait(lock, [this, nItems] { return m_nTaken >= nItems || HasFailed(); });
    }
    // Submits the current item, waits until every item is taken, ends the threads and
    // rethrows the taker's error.
    void Finish() {
        Submit();
        EndTaker();
        m_queue.EndThreads();
        if (m_pError) {
            std::rethrow_exception(m_pError);
        }
    }

  private:
    // The end of the items (an empty pointer), then the taker's end.
    void EndTaker() {
        if (m_taker.joinable()) {
            m_queue.Submit(nullptr);
            m_taker.join();
        }
    }

    void RunTaker() {
        for (;;) {
            std::unique_ptr<TItem> pItem;
            try {
                pItem = m_queue.TakeNext();
            } catch (...) {
                Fail(std::current_exception());
                continue;
            }
            if (!pItem) {
                return;
            }
            if (!HasFailed()) {
                try {
                    m_take(*pItem);
                } catch (...) {
                    Fail(std::current_exception());
                }
            }
            pItem->Clear();
            {
                std::lock_guard<std::mutex> lock(m_spareMutex);
                m_spare.push_back(std::move(pItem));
            }
            CountTaken(1);
        }
    }

    void Fail(std::exception_ptr pError) {
        if (!m_pError) {
            m_pError = pError;
            m_bFailed.store(true);
            CountTaken(0);
        }
    }
    // Counts taken items and wakes whoever waits for them (or for the failure).
    void CountTaken(std::uint64_t nItems) {
        {
            std::lock_guard<std::mutex> lock(m_takenMutex);
            m_nTaken += nItems;
        }
        m_taken.notify_all();
    }

    CWork m_work;
    CTake m_take;
    std::unique_ptr<TItem> m_pCurrent;
    std::mutex m_spareMutex;
    std::vector<std::unique_ptr<TItem>> m_spare;
    // Written by the taker only; read by the caller after the taker has ended.
    std::exception_ptr m_pError;
    std::atomic<bool> m_bFailed{false};
    std::mutex m_takenMutex;
    std::condition_variable m_taken;
    std::uint64_t m_nTaken = 0;
    // The workers' threads, lent to the queue; the queue comes after what its work uses.
    CThreadBudget m_workerThreads;
    COrderedWorkQueue<std::unique_ptr<TItem>> m_queue;
    std::thread m_taker;
};
