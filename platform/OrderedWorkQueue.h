// Work items handed over in order, run by helper threads taken from a thread budget, and
// taken back in the order they were handed over. One work function runs every item; with
// several threads items run side by side (each item on one thread), with one thread they run
// one after the other in order. Without threads (the budget is empty, or no thread could be
// started) each item runs on the submitting thread as it is handed over: the results are the
// same, only nothing runs beside the submitter.
//
// At most a bound of items are in flight (handed over, not yet taken back): a submitter
// that finds the bound reached waits until a taker on another thread takes one, and a taker
// that finds none in flight waits for one to be handed over; so a thread that both submits
// and takes tests IsFull() before submitting and IsEmpty() before taking. An exception thrown by
// the work function for an item is thrown again by TakeNext for that item (the item is
// then lost); the other items are not affected. Destroying the queue lets the items that are
// running end, drops those not started, ends the threads and gives them back to the budget.
//
// One thread submits and one thread takes (they may be the same); the queue's owner is the
// submitter.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadBudget.h"

// The part of a COrderedWorkQueue that does not depend on the items' type: the threads and
// the order of the item slots. Item n of the queue (from 0) lives in slot n % the bound.
class COrderedWorkThreads {
  public:
    // Runs the item in the slot; never throws.
    using CRun = std::function<void(std::size_t nSlot)>;

    // Takes up to nWanted threads from the budget and starts them (fewer when no more can be
    // started; the rest goes back to the budget at once).
    COrderedWorkThreads(CThreadBudget& budget, unsigned nWanted, std::size_t nMaxInFlight,
                        CRun run);
    ~COrderedWorkThreads();
    COrderedWorkThreads(const COrderedWorkThreads&) = delete;
    COrderedWorkThreads& operator=(const COrderedWorkThreads&) = delete;

    unsigned GetThreadCount() const;
    std::size_t GetInFlight() const;

    // Waits while the bound is reached; returns the slot of the next item.
    std::size_t ReserveSlot();
    // Hands the item put into the reserved slot over: a thread runs it, or this one at once.
    void Publish();
    // Waits until the oldest item not taken is handed over and has run; returns its slot.
    std::size_t WaitForOldest();
    // Frees the oldest item's slot, once its result is taken.
    void ReleaseOldest();
    // Waits until every item handed over has run, ends the threads and gives them back to
    // the budget; items handed over later run on the submitting thread.
    void EndThreads();

  private:
    void Work();
    void JoinAll();

    CThreadBudget& m_budget;
    const std::size_t m_nMaxInFlight;
    const CRun m_run;

    // Each kind of waiter has a condition of its own, and each change wakes only the thread
    // that can go on because of it: waking threads that only go back to sleep costs more
    // than the items' hand-over itself (on virtual machines above all).
    mutable std::mutex m_mutex;
    std::condition_variable m_workHandedOver;  // the threads wait for an item to run
    std::condition_variable m_oldestDone;      // the taker waits for the oldest item to run
    std::condition_variable m_slotFreed;       // the submitter waits for a free slot
    std::vector<char> m_done;                  // per slot: its item has run
    std::size_t m_nSubmitted = 0;
    std::size_t m_nStarted = 0;
    std::size_t m_nTaken = 0;
    unsigned m_nThreads = 0;
    bool m_bEnding = false;    // threads end once every item handed over has run
    bool m_bDropping = false;  // threads end after the items they run
    std::vector<std::thread> m_threads;
};

template <typename TItem>
class COrderedWorkQueue {
  public:
    using CWork = std::function<void(TItem&)>;

    // Items are run by work on up to nWantedThreads threads from budget (see
    // COrderedWorkThreads); at most nMaxInFlight (at least 1) are in flight.
    COrderedWorkQueue(CWork work, CThreadBudget& budget, unsigned nWantedThreads,
                      std::size_t nMaxInFlight)
        : m_work(std::move(work)),
          m_slots(nMaxInFlight > 0 ? nMaxInFlight : 1),
          m_errors(m_slots.size()),
          m_threads(budget, nWantedThreads, m_slots.size(),
                    [this](std::size_t nSlot) { Run(nSlot); }) {}
    COrderedWorkQueue(const COrderedWorkQueue&) = delete;
    COrderedWorkQueue& operator=(const COrderedWorkQueue&) = delete;

    // The threads running the items; 0 when they run on the submitting thread.
    unsigned GetThreadCount() const { return m_threads.GetThreadCount(); }
    std::size_t GetInFlight() const { return m_threads.GetInFlight(); }
    bool IsEmpty() const { return GetInFlight() == 0; }
    bool IsFull() const { return GetInFlight() >= m_slots.size(); }

    // Hands the item over after those before it (waits while the bound is reached).
    void Submit(TItem item) {
        const std::size_t nSlot = m_threads.ReserveSlot();
        m_slots[nSlot].emplace(std::move(item));
        m_threads.Publish();
    }

    // Waits for the oldest item not taken (to be handed over, when none is in flight, and to
    // have run) and gives it back as the work left it, or throws what the work threw for it.
    TItem TakeNext() {
        const std::size_t nSlot = m_threads.WaitForOldest();
        std::exception_ptr pError = std::exchange(m_errors[nSlot], nullptr);
        TItem item = std::move(*m_slots[nSlot]);
        m_slots[nSlot].reset();
        m_threads.ReleaseOldest();
        if (pError) {
            std::rethrow_exception(pError);
        }
        return item;
    }

    // Waits until every item handed over has run and gives the threads back to the budget;
    // items handed over from then on run on the submitting thread.
    void EndThreads() { m_threads.EndThreads(); }

  private:
    void Run(std::size_t nSlot) noexcept {
        try {
            m_work(*m_slots[nSlot]);
        } catch (...) {
            m_errors[nSlot] = std::current_exception();
        }
    }

    // The threads come last: they end before the items and the work they use go.
    const CWork m_work;
    std::vector<std::optional<TItem>> m_slots;
    std::vector<std::exception_ptr> m_errors;
    COrderedWorkThreads m_threads;
};
