// A stage that works on items on several threads at once and hands the results on in the
// order the items came: the caller fills the current item and submits it; any of the workers
// runs the work on it; one taker thread takes the worked items in submission order. At most a
// few items per worker are under way, so that memory stays bounded. A chunk type has Clear()
// and IsEmpty().
//
// The work must not throw (it records its own failures in the item for the taker); an error
// of the taker stops the stage: later items are not taken, and Finish rethrows it.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

template <typename TItem>
class COrderedParallelStage {
  public:
    using CWork = std::function<void(TItem&, unsigned nWorker)>;
    using CTake = std::function<void(TItem&)>;

    // Starts up to nWorkers workers and the taker; fewer when threads cannot be started
    // (IsRunning tells whether at least one worker and the taker run).
    COrderedParallelStage(unsigned nWorkers, CWork work, CTake take)
        : m_work(std::move(work)), m_take(std::move(take)), m_pCurrent(std::make_unique<TItem>()) {
        try {
            m_taker = std::thread([this] { RunTaker(); });
            for (unsigned i = 0; i < nWorkers; ++i) {
                m_workers.emplace_back([this, i] { RunWorker(i); });
            }
        } catch (const std::system_error&) {
        }
        m_nMaxQueued = 2 * std::max<std::size_t>(1, m_workers.size());
    }
    ~COrderedParallelStage() { Stop(); }
    COrderedParallelStage(const COrderedParallelStage&) = delete;
    COrderedParallelStage& operator=(const COrderedParallelStage&) = delete;

    bool IsRunning() const { return m_taker.joinable() && !m_workers.empty(); }
    unsigned GetWorkerCount() const { return static_cast<unsigned>(m_workers.size()); }

    // The item being filled.
    TItem& Current() { return *m_pCurrent; }
    // Hands the current item over (waits while enough are under way).
    void Submit() {
        if (m_pCurrent->IsEmpty()) {
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_space.wait(lock, [this] { return m_queue.size() < m_nMaxQueued || m_pError; });
        if (m_pError) {
            // Nothing more is taken.
            m_pCurrent->Clear();
            return;
        }
        m_queue.push_back({std::move(m_pCurrent), false});
        if (!m_spare.empty()) {
            m_pCurrent = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            m_pCurrent = std::make_unique<TItem>();
        }
        lock.unlock();
        m_workReady.notify_one();
    }
    // True once the taker has failed: the caller should stop submitting.
    bool HasFailed() const { return m_bFailed.load(std::memory_order_relaxed); }
    // Submits the current item, waits until every item is taken, stops the threads and
    // rethrows the taker's error.
    void Finish() {
        Submit();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_space.wait(lock, [this] { return (m_queue.empty() && !m_bTaking) || m_pError; });
        }
        Stop();
        if (m_pError) {
            std::rethrow_exception(m_pError);
        }
    }

  private:
    struct CEntry {
        std::unique_ptr<TItem> pItem;
        bool bDone;
    };

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_workReady.notify_all();
        m_done.notify_all();
        m_space.notify_all();
        for (std::thread& worker : m_workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
        if (m_taker.joinable()) {
            m_taker.join();
        }
    }

    void RunWorker(unsigned nWorker) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // Items are claimed in the order they came: the claimed ones are the queue's
            // first m_nClaimed.
            m_workReady.wait(lock, [this] { return m_bStop || m_nClaimed < m_queue.size(); });
            if (m_bStop) {
                return;
            }
            CEntry& entry = m_queue[m_nClaimed++];
            TItem* pItem = entry.pItem.get();
            lock.unlock();
            m_work(*pItem, nWorker);
            lock.lock();
            // Entries stay where they are until taken, so the reference still names this one.
            entry.bDone = true;
            m_done.notify_one();
        }
    }

    void RunTaker() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_done.wait(lock,
                        [this] { return m_bStop || (!m_queue.empty() && m_queue.front().bDone); });
            if (m_bStop) {
                return;
            }
            std::unique_ptr<TItem> pItem = std::move(m_queue.front().pItem);
            m_queue.pop_front();
            --m_nClaimed;
            m_bTaking = true;
            const bool bFailed = m_pError != nullptr;
            lock.unlock();
            m_space.notify_all();
            std::exception_ptr pError;
            if (!bFailed) {
                try {
                    m_take(*pItem);
                } catch (...) {
                    pError = std::current_exception();
                }
            }
            pItem->Clear();
            lock.lock();
            if (pError && !m_pError) {
                m_pError = pError;
                m_bFailed.store(true, std::memory_order_relaxed);
            }
            m_bTaking = false;
            m_spare.push_back(std::move(pItem));
            m_space.notify_all();
        }
    }

    CWork m_work;
    CTake m_take;
    std::unique_ptr<TItem> m_pCurrent;
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;  // an item to work on, or the stop
    std::condition_variable m_done;       // the first item is worked, or the stop
    std::condition_variable m_space;      // an item was taken
    std::deque<CEntry> m_queue;
    std::size_t m_nClaimed = 0;
    std::atomic<bool> m_bFailed{false};
    std::vector<std::unique_ptr<TItem>> m_spare;
    std::size_t m_nMaxQueued = 3;
    bool m_bTaking = false;
    bool m_bStop = false;
    std::exception_ptr m_pError;
    std::thread m_taker;
    std::vector<std::thread> m_workers;
};
