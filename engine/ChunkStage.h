// A stage of the conversion that runs beside the loop: the loop fills chunks (placement
// events, or messages to extract) and hands each full one over; a thread of the stage applies
// them in order. Small logs apply what the loop adds on the loop's own thread instead, at
// once, so that they go step by step as one thread would. So do stages whose thread cannot be
// started (no more threads allowed): the result is the same, only slower. A chunk type has
// Clear(), IsEmpty() and GetByteCount().
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "platform/OrderedWorkQueue.h"
#include "platform/ThreadBudget.h"

template <typename TChunk>
class alignas(64) CChunkStage {
  public:
    using CApply = std::function<void(const TChunk&)>;

    // bThreaded: the stage has a thread of its own (its owner took it from the process's
    // budget); the chunks are applied on it.
    CChunkStage(CApply apply, bool bThreaded)
        : m_apply(std::move(apply)),
          m_pCurrent(std::make_unique<TChunk>()),
          m_ownThread(bThreaded ? 1 : 0),
          m_queue([this](std::unique_ptr<TChunk>& pChunk) { Apply(*pChunk); }, m_ownThread, 1,
                  kMaxInFlight) {
        m_bThreaded = m_queue.GetThreadCount() > 0;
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
    // Hands the last chunk over, waits until every chunk is applied, ends the stage's thread
    // and rethrows the first error.
    void Finish() {
        Hand();
        while (!m_queue.IsEmpty()) {
            TakeApplied();
        }
        m_queue.EndThreads();
        m_bThreaded = false;
        if (m_pError) {
            std::rethrow_exception(m_pError);
        }
    }

  private:
    static constexpr std::size_t kChunkBytes = 64 << 10;
    // Chunks handed over and not yet taken back (applied or waiting).
    static constexpr std::size_t kMaxInFlight = 8;

    // On the stage's thread, or on the loop's without one. After a failure the chunks
    // left are not applied.
    void Apply(TChunk& chunk) {
        if (!HasFailed()) {
            try {
                m_apply(chunk);
            } catch (...) {
                m_bFailed.store(true);
                throw;
            }
        }
        chunk.Clear();
    }

    void Hand() {
        if (m_pCurrent->IsEmpty()) {
            return;
        }
        if (!m_bThreaded) {
            // At once, here, as the queue would without threads, but without its cost for
            // every message.
            try {
                Apply(*m_pCurrent);
            } catch (...) {
                if (!m_pError) {
                    m_pError = std::current_exception();
                }
                m_pCurrent->Clear();
            }
            return;
        }
        std::unique_ptr<TChunk> pNext;
        if (m_queue.IsFull()) {
            pNext = TakeApplied();
        }
        m_queue.Submit(std::move(m_pCurrent));
        m_pCurrent = pNext ? std::move(pNext) : std::make_unique<TChunk>();
    }

    // The oldest chunk, applied and cleared for reuse; null when applying it failed.
    std::unique_ptr<TChunk> TakeApplied() {
        try {
            return m_queue.TakeNext();
        } catch (...) {
            if (!m_pError) {
                m_pError = std::current_exception();
            }
            return nullptr;
        }
    }

    // The producer's members, then (on lines of their own) those the threads share.
    CApply m_apply;
    bool m_bThreaded = false;
    std::unique_ptr<TChunk> m_pCurrent;
    std::exception_ptr m_pError;

    // The thread the owner took for this stage, lent to the queue.
    alignas(64) CThreadBudget m_ownThread;
    alignas(64) std::atomic<bool> m_bFailed{false};
    // Last: its thread ends before the members it uses go.
    alignas(64) COrderedWorkQueue<std::unique_ptr<TChunk>> m_queue;
    alignas(64) char m_endPadding = 0;
};
