/*
 * Runs items in a ring of slots, tracked by three counters that only grow: m_nTaken <= m_nStarted
 * <= m_nSubmitted. The submitter calls ReserveSlot, fills the slot and calls Publish; a thread in
 * Work, or Publish itself when there are none, runs it; the taker calls WaitForOldest, empties the
 * slot and calls ReleaseOldest. One mutex guards the counters and flags, but m_run is called
 * without it, so items can overlap.
 */
#include "platform/OrderedWorkQueue.h"

#include <new>
#include <system_error>

COrderedWorkThreads::COrderedWorkThreads(CThreadBudget& budget, unsigned nWanted,
                                         std::size_t nMaxInFlight, CRun run)
    : m_budget(budget),
      m_nMaxInFlight(nMaxInFlight > 0 ? nMaxInFlight : 1),
      m_run(std::move(run)),
      m_done(m_nMaxInFlight, 0) {
    const unsigned nTaken = budget.Take(nWanted);
    try {
        // Reserving first means that emplace_back never reallocates. If this throws, the
        // destructor will not run, so the threads taken must be given back here.
        m_threads.reserve(nTaken);
    } catch (const std::bad_alloc&) {
        budget.Give(nTaken);
        throw;
    }
    for (unsigned i = 0; i < nTaken; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // no more threads: those started do the work
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    // The threads started stay taken until they end; the others go back now.
    const unsigned nStarted = static_cast<unsigned>(m_threads.size());
    budget.Give(nTaken - nStarted);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nThreads = nStarted;
}

COrderedWorkThreads::~COrderedWorkThreads() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        m_bDropping = true;
    }
    m_workHandedOver.notify_all();
    JoinAll();
}

unsigned COrderedWorkThreads::GetThreadCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nThreads;
}

std::size_t COrderedWorkThreads::GetInFlight() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSubmitted - m_nTaken;
}

std::size_t COrderedWorkThreads::ReserveSlot() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_slotFreed.wait(lock, [this] { return m_nSubmitted - m_nTaken < m_nMaxInFlight; });
    // Nothing is counted yet, so the slot stays the same until Publish. With a bound of 4, 6
    // submitted and 3 taken, 3 are in flight and the next slot is 6 % 4 = 2.
    return m_nSubmitted % m_nMaxInFlight;
}

void COrderedWorkThreads::Publish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::size_t nSlot = m_nSubmitted % m_nMaxInFlight;
    m_done[nSlot] = 0;
    ++m_nSubmitted;
    if (m_nThreads > 0) {
        lock.unlock();
        m_workHandedOver.notify_one();
        return;
    }
    // No threads: the item runs here, now.
    ++m_nStarted;
    // The item is already counted as started. Unlocking lets the work function query the queue,
    // and a taker go on, while it runs.
    lock.unlock();
    m_run(nSlot);
    lock.lock();
    m_done[nSlot] = 1;
    lock.unlock();
    m_oldestDone.notify_one();
}

std::size_t COrderedWorkThreads::WaitForOldest() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::size_t nSlot = m_nTaken % m_nMaxInFlight;
    m_oldestDone.wait(lock,
                      [this, nSlot] { return m_nTaken < m_nSubmitted && m_done[nSlot] != 0; });
    return nSlot;
}

void COrderedWorkThreads::ReleaseOldest() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done[m_nTaken % m_nMaxInFlight] = 0;
        // Only now may ReserveSlot hand the slot out again, so its contents must have been moved
        // out before this call.
        ++m_nTaken;
    }
    m_slotFreed.notify_one();
}

void COrderedWorkThreads::EndThreads() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnding = true;
    }
    m_workHandedOver.notify_all();
    JoinAll();
    std::lock_guard<std::mutex> lock(m_mutex);
    // JoinAll has set m_nThreads to 0, so from here Publish runs items itself.
    m_bEnding = false;
}

void COrderedWorkThreads::JoinAll() {
    for (std::thread& thread : m_threads) {
        // Joined without the mutex, which the threads need in order to finish.
        thread.join();
    }
    const unsigned nThreads = static_cast<unsigned>(m_threads.size());
    m_threads.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nThreads = 0;
    }
    m_budget.Give(nThreads);
}

void COrderedWorkThreads::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_workHandedOver.wait(
            lock, [this] { return m_bDropping || m_bEnding || m_nStarted < m_nSubmitted; });
        // Dropping ends the thread even with items waiting; ending does so only once none is left
        // to start.
        if (m_bDropping || m_nStarted == m_nSubmitted) {
            return;
        }
        const std::size_t nSlot = m_nStarted % m_nMaxInFlight;
        ++m_nStarted;
        lock.unlock();
        m_run(nSlot);
        lock.lock();
        m_done[nSlot] = 1;
        // Only the oldest item's end lets the taker go on.
        if (nSlot == m_nTaken % m_nMaxInFlight && m_nTaken < m_nSubmitted) {
            m_oldestDone.notify_one();
        }
    }
}
