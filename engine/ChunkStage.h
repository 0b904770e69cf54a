// A stage of the conversion that runs beside the loop: the loop fills chunks (placement
// events, or messages to extract) and hands each full one over; a thread of the stage applies
// them in order. Small logs apply what the loop adds on the loop's own thread instead, at
// once, so that they go step by step as one thread would. So do stages whose thread cannot be
// started (no more threads allowed): the result is the same, only slower. A chunk type has
// Clear(), IsEmpty() and GetByteCount().
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

template <typename TChunk>
class alignas(64) CChunkStage {
  public:
    using CApply = std::function<void(const TChunk&)>;

    CChunkStage(CApply apply, bool bThreaded)
        : m_apply(std::move(apply)),
          m_bThreaded(bThreaded),
          m_pCurrent(std::make_unique<TChunk>()) {
        if (m_bThreaded) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                m_bThreaded = false;
            }
        }
    }
    ~CChunkStage() {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bEnd = true;
                m_waiting.clear();
            }
            m_changed.notify_all();
            m_thread.join();
        }
    }
    CChunkStage(const CChunkStage&) = delete;
    CChunkStage& operator=(const CChunkStage&) = delete;

    // The chunk being filled.
    TChunk& Current() { return *m_pCurrent; }
    // Hands the current chunk over once it is large enough (at once without a thread).
    void FlushIfFull() {
        if (!m_bThreaded || m_pCurrent->GetByteCount() >= kChunkBytes) {
            Hand();
        }
    }
    // True once applying a chunk has failed; the one filling them should stop.
    bool HasFailed() const { return m_bFailed.load(std::memory_order_relaxed); }
    // Hands the last chunk over, waits until every chunk is applied, and rethrows the first
    // error.
    void Finish() {
        Hand();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_bThreaded) {
            m_changed.wait(lock, [this] { return (m_waiting.empty() && !m_bBusy) || m_pError; });
        }
        if (m_pError) {
            std::rethrow_exception(m_pError);
        }
    }

  private:
    static constexpr std::size_t kChunkBytes = 64 << 10;
    static constexpr std::size_t kMaxWaiting = 8;

    void Fail(std::exception_ptr pError) {
        if (!m_pError) {
            m_pError = pError;
            m_bFailed.store(true);
        }
    }

    void Hand() {
        if (m_pCurrent->IsEmpty()) {
            return;
        }
        if (!m_bThreaded) {
            if (!m_pError) {
                try {
                    m_apply(*m_pCurrent);
                } catch (...) {
                    Fail(std::current_exception());
                }
            }
            m_pCurrent->Clear();
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < kMaxWaiting || m_pError; });
        m_waiting.push_back(std::move(m_pCurrent));
        if (!m_spare.empty()) {
            m_pCurrent = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            m_pCurrent = std::make_unique<TChunk>();
        }
        lock.unlock();
        m_changed.notify_all();
    }

    void Run() {
        for (;;) {
            std::unique_ptr<TChunk> pChunk;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_bEnd || !m_waiting.empty(); });
                if (m_waiting.empty()) {
                    return;
                }
                pChunk = std::move(m_waiting.front());
                m_waiting.pop_front();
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
                if (pError) {
                    Fail(pError);
                }
                m_spare.push_back(std::move(pChunk));
                m_bBusy = false;
            }
            m_changed.notify_all();
        }
    }

    // The producer's members, then (on lines of their own) those the threads share.
    CApply m_apply;
    bool m_bThreaded;
    std::unique_ptr<TChunk> m_pCurrent;

    alignas(64) std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<TChunk>> m_waiting;
    std::vector<std::unique_ptr<TChunk>> m_spare;
    bool m_bBusy = false;
    bool m_bEnd = false;
    std::exception_ptr m_pError;
    std::thread m_thread;
    alignas(64) std::atomic<bool> m_bFailed{false};
    alignas(64) char m_endPadding = 0;
};
