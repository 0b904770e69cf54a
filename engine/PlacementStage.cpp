/*
 * Passes filled chunks from the producing thread to one worker, which applies them in the order
 * they were queued. Hand queues the current chunk and takes an emptied spare in its place, Run
 * applies a chunk and returns it to the spares, and Finish waits for the last one. One mutex
 * guards the queue, the spares, the busy flag and the worker's error. Without a worker, Hand
 * applies the chunk itself.
 */
#include "engine/PlacementStage.h"

CPlacementStage::CPlacementStage(CApply apply, bool bThreaded)
    : m_apply(std::move(apply)),
      m_bThreaded(bThreaded),
      m_pCurrent(std::make_unique<CPlacementEvents>()) {
    if (m_bThreaded) {
        m_thread = std::thread([this] { Run(); });
    }
}

CPlacementStage::~CPlacementStage() {
    if (m_thread.joinable()) {
        {
            // Chunks still queued are dropped, while one being applied runs to its end before the
            // join returns; only Finish waits for all of them.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnd = true;
            m_waiting.clear();
        }
        m_changed.notify_all();
        m_thread.join();
    }
}

void CPlacementStage::Hand() {
    if (m_pCurrent->IsEmpty()) {
        return;
    }
    if (!m_bThreaded) {
        try {
            m_apply(*m_pCurrent);
        } catch (...) {
            // The first error is kept for Finish to rethrow, as in the threaded mode.
            if (!m_pError) {
                m_pError = std::current_exception();
                m_bFailed.store(true);
            }
        }
        m_pCurrent->Clear();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // With eight chunks waiting the producer blocks here, which bounds the queue. A recorded error
    // lifts the limit, since the worker then empties chunks without applying them.
    m_changed.wait(lock, [this] { return m_waiting.size() < kMaxWaiting || m_pError; });
    m_waiting.push_back(std::move(m_pCurrent));
    if (!m_spare.empty()) {
        m_pCurrent = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        m_pCurrent = std::make_unique<CPlacementEvents>();
    }
    lock.unlock();
    m_changed.notify_all();
}

void CPlacementStage::Finish() {
    Hand();
    if (m_bThreaded) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty queue is not enough: the worker takes a chunk out before applying it, and
        // m_bBusy stands for that one.
        m_changed.wait(lock, [this] { return (m_waiting.empty() && !m_bBusy) || m_pError; });
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pError) {
        std::rethrow_exception(m_pError);
    }
}

void CPlacementStage::Run() {
    for (;;) {
        std::unique_ptr<CPlacementEvents> pChunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_bEnd || !m_waiting.empty(); });
            if (m_waiting.empty()) {
                return;
            }
            pChunk = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Set under the same lock as the removal, so that Finish cannot see an empty queue and
            // an idle worker in between.
            m_bBusy = true;
        }
        std::exception_ptr pError;
        if (!HasFailed()) {
            try {
                m_apply(*pChunk);
            } catch (...) {
                pError = std::current_exception();
            }
        }
        pChunk->Clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (pError && !m_pError) {
                m_pError = pError;
                m_bFailed.store(true);
            }
            m_spare.push_back(std::move(pChunk));
            m_bBusy = false;
        }
        m_changed.notify_all();
    }
}
