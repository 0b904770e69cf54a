// The ordered work queue: results in the order the items were handed over whatever order
// they finish in, the same results on the submitting thread alone, an item's exception
// thrown where its result is taken, a taker on another thread, destruction with items still
// in flight, and its threads taken from and given back to the budget.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/OrderedWorkQueue.h"
#include "platform/ThreadBudget.h"

namespace {

struct CItem {
    unsigned nIndex = 0;
    std::uint64_t nValue = 0;
};

// Work that takes a while and whose result depends on the item: a short hash chain.
std::uint64_t Digest(unsigned nIndex) {
    std::uint64_t n = 1469598103934665603ull ^ nIndex;
    for (int i = 0; i < 2000 + static_cast<int>(nIndex % 7) * 500; ++i) {
        n = (n ^ (n >> 29)) * 1099511628211ull;
    }
    return n;
}

void Compute(CItem& item) {
    item.nValue = Digest(item.nIndex);
}

// Submits nItems items, taking results whenever the queue is full, and returns the
// results in the order they were taken.
std::vector<CItem> RunAll(COrderedWorkQueue<CItem>& queue, unsigned nItems) {
    std::vector<CItem> results;
    for (unsigned i = 0; i < nItems; ++i) {
        if (queue.IsFull()) {
            results.push_back(queue.TakeNext());
        }
        queue.Submit(CItem{i, 0});
    }
    while (!queue.IsEmpty()) {
        results.push_back(queue.TakeNext());
    }
    return results;
}

TEST(OrderedWorkQueue, ResultsComeInOrderAndTheSameForAnyNumberOfThreads) {
    const unsigned kItems = 300;
    const struct {
        unsigned nThreads;
        std::size_t nMaxInFlight;
    } kCases[] = {{0, 4}, {1, 1}, {1, 5}, {3, 3}, {4, 16}, {6, 7}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nThreads) + " threads, " + std::to_string(c.nMaxInFlight) +
                     " in flight");
        CThreadBudget budget(c.nThreads);
        COrderedWorkQueue<CItem> queue(Compute, budget, c.nThreads, c.nMaxInFlight);
        EXPECT_EQ(queue.GetThreadCount(), c.nThreads);
        const std::vector<CItem> results = RunAll(queue, kItems);
        ASSERT_EQ(results.size(), kItems);
        for (unsigned i = 0; i < kItems; ++i) {
            ASSERT_EQ(results[i].nIndex, i);
            ASSERT_EQ(results[i].nValue, Digest(i)) << "item " << i;
        }
    }
}

// Item 0 cannot end before items 1 and 2 have: it still comes out first.
TEST(OrderedWorkQueue, AnItemThatEndsLastIsStillTakenFirst) {
    CThreadBudget budget(3);
    std::latch laterEnded(2);
    std::vector<unsigned> endOrder;
    std::mutex endMutex;
    COrderedWorkQueue<CItem> queue(
        [&](CItem& item) {
            if (item.nIndex == 0) {
                laterEnded.wait();
            }
            Compute(item);
            {
                std::lock_guard<std::mutex> lock(endMutex);
                endOrder.push_back(item.nIndex);
            }
            if (item.nIndex != 0) {
                laterEnded.count_down();
            }
        },
        budget, 3, 3);
    ASSERT_EQ(queue.GetThreadCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        queue.Submit(CItem{i, 0});
    }
    for (unsigned i = 0; i < 3; ++i) {
        const CItem item = queue.TakeNext();
        EXPECT_EQ(item.nIndex, i);
        EXPECT_EQ(item.nValue, Digest(i));
    }
    ASSERT_EQ(endOrder.size(), 3u);
    EXPECT_EQ(endOrder.back(), 0u);
}

// One thread, or none, runs the items one after the other in the order handed over.
TEST(OrderedWorkQueue, OneThreadOrNoneRunsTheItemsInOrder) {
    for (unsigned nThreads : {0u, 1u}) {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        CThreadBudget budget(nThreads);
        std::vector<unsigned> runOrder;  // only ever touched by one thread at a time
        COrderedWorkQueue<CItem> queue(
            [&runOrder](CItem& item) { runOrder.push_back(item.nIndex); }, budget, 1, 6);
        RunAll(queue, 50);
        ASSERT_EQ(runOrder.size(), 50u);
        for (unsigned i = 0; i < 50; ++i) {
            ASSERT_EQ(runOrder[i], i);
        }
    }
}

TEST(OrderedWorkQueue, WithoutThreadsEachItemRunsOnTheSubmittingThreadAsItIsHandedOver) {
    CThreadBudget budget(0);
    std::thread::id runner;
    COrderedWorkQueue<CItem> queue(
        [&runner](CItem& item) {
            runner = std::this_thread::get_id();
            Compute(item);
        },
        budget, 4, 3);
    EXPECT_EQ(queue.GetThreadCount(), 0u);
    queue.Submit(CItem{7, 0});
    EXPECT_EQ(runner, std::this_thread::get_id()) << "the item did not run at once, here";
    EXPECT_EQ(queue.TakeNext().nValue, Digest(7));
}

// An item's exception is thrown where that item's result is taken, and only there.
TEST(OrderedWorkQueue, AnItemsExceptionIsThrownWhereItsResultIsTaken) {
    for (unsigned nThreads : {0u, 1u, 4u}) {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        CThreadBudget budget(nThreads);
        COrderedWorkQueue<CItem> queue(
            [](CItem& item) {
                if (item.nIndex % 5 == 3) {
                    throw std::runtime_error("item " + std::to_string(item.nIndex) + " failed");
                }
                Compute(item);
            },
            budget, nThreads, 4);
        unsigned nTaken = 0;
        auto takeOne = [&] {
            const unsigned nIndex = nTaken++;
            if (nIndex % 5 == 3) {
                try {
                    queue.TakeNext();
                    ADD_FAILURE() << "item " << nIndex << " gave a result";
                } catch (const std::runtime_error& error) {
                    EXPECT_EQ(std::string(error.what()),
                              "item " + std::to_string(nIndex) + " failed");
                }
            } else {
                const CItem item = queue.TakeNext();
                EXPECT_EQ(item.nIndex, nIndex);
                EXPECT_EQ(item.nValue, Digest(nIndex));
            }
        };
        for (unsigned i = 0; i < 40; ++i) {
            if (queue.IsFull()) {
                takeOne();
            }
            queue.Submit(CItem{i, 0});
        }
        while (!queue.IsEmpty()) {
            takeOne();
        }
        EXPECT_EQ(nTaken, 40u);
    }
}

// A submitter that reaches the bound waits for the taker on the other thread; nothing in
// flight is overwritten or lost.
TEST(OrderedWorkQueue, ASubmitterWaitsForATakerOnAnotherThreadAtTheBound) {
    for (unsigned nThreads : {0u, 2u}) {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        CThreadBudget budget(nThreads);
        COrderedWorkQueue<CItem> queue(Compute, budget, nThreads, 2);
        const unsigned kItems = 500;
        std::vector<CItem> results;
        std::thread taker([&] {
            for (unsigned i = 0; i < kItems; ++i) {
                results.push_back(queue.TakeNext());
            }
        });
        for (unsigned i = 0; i < kItems; ++i) {
            queue.Submit(CItem{i, 0});
            EXPECT_LE(queue.GetInFlight(), 2u);
        }
        taker.join();
        ASSERT_EQ(results.size(), kItems);
        for (unsigned i = 0; i < kItems; ++i) {
            ASSERT_EQ(results[i].nIndex, i);
            ASSERT_EQ(results[i].nValue, Digest(i));
        }
    }
}

// A gate the items wait at, and a count of the items that got to it.
class CGate {
  public:
    void Arrive() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nArrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bOpen; });
    }
    void WaitForArrivals(unsigned n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this, n] { return m_nArrived >= n; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_nArrived = 0;
    bool m_bOpen = false;
};

// Destroyed with two items running and four waiting: the running ones end before the
// destructor returns, the waiting ones are dropped (their memory freed), the threads go
// back to the budget.
TEST(OrderedWorkQueue, DestructionWithItemsInFlightEndsCleanly) {
    struct CTracked {
        std::shared_ptr<int> pToken;
        bool bRan = false;
    };
    CThreadBudget budget(4);
    auto pToken = std::make_shared<int>(0);
    CGate gate;
    std::atomic<unsigned> nStarted{0};
    std::atomic<unsigned> nEnded{0};
    auto pQueue = std::make_unique<COrderedWorkQueue<CTracked>>(
        [&](CTracked& item) {
            nStarted.fetch_add(1);
            gate.Arrive();
            item.bRan = true;
            nEnded.fetch_add(1);
        },
        budget, 2, 6);
    ASSERT_EQ(pQueue->GetThreadCount(), 2u);
    EXPECT_EQ(budget.GetAvailable(), 2u);
    for (int i = 0; i < 6; ++i) {
        pQueue->Submit(CTracked{pToken});
    }
    gate.WaitForArrivals(2);
    std::thread destroyer([&pQueue] { pQueue.reset(); });
    gate.Open();
    destroyer.join();
    EXPECT_EQ(nEnded.load(), nStarted.load()) << "an item still ran after the destruction";
    EXPECT_GE(nStarted.load(), 2u);
    EXPECT_EQ(pToken.use_count(), 1) << "items in flight were not freed";
    EXPECT_EQ(budget.GetAvailable(), 4u);
}

TEST(OrderedWorkQueue, ThreadsComeFromTheBudgetAndGoBack) {
    CThreadBudget budget(5);
    {
        COrderedWorkQueue<CItem> first(Compute, budget, 3, 4);
        COrderedWorkQueue<CItem> second(Compute, budget, 3, 4);
        COrderedWorkQueue<CItem> third(Compute, budget, 3, 4);
        EXPECT_EQ(first.GetThreadCount(), 3u);
        EXPECT_EQ(second.GetThreadCount(), 2u);
        EXPECT_EQ(third.GetThreadCount(), 0u);
        EXPECT_EQ(budget.GetAvailable(), 0u);
        // The one without threads still works, on this thread.
        const std::vector<CItem> results = RunAll(third, 10);
        ASSERT_EQ(results.size(), 10u);
        EXPECT_EQ(results[9].nValue, Digest(9));

        // Ending the threads early gives them back; later items run here.
        RunAll(first, 20);
        first.EndThreads();
        EXPECT_EQ(first.GetThreadCount(), 0u);
        EXPECT_EQ(budget.GetAvailable(), 3u);
        std::thread::id runner;
        COrderedWorkQueue<CItem> fourth(
            [&runner](CItem& item) {
                runner = std::this_thread::get_id();
                Compute(item);
            },
            budget, 1, 2);
        EXPECT_EQ(budget.GetAvailable(), 2u);
        fourth.Submit(CItem{3, 0});
        EXPECT_EQ(fourth.TakeNext().nValue, Digest(3));
        EXPECT_NE(runner, std::this_thread::get_id());
        fourth.EndThreads();
        fourth.Submit(CItem{4, 0});
        EXPECT_EQ(runner, std::this_thread::get_id());
        EXPECT_EQ(fourth.TakeNext().nValue, Digest(4));
    }
    EXPECT_EQ(budget.GetAvailable(), 5u);
}

// Ending the threads waits for the items handed over: they all run, and in order.
TEST(OrderedWorkQueue, EndingTheThreadsRunsWhatWasHandedOver) {
    CThreadBudget budget(2);
    COrderedWorkQueue<CItem> queue(Compute, budget, 2, 8);
    for (unsigned i = 0; i < 8; ++i) {
        queue.Submit(CItem{i, 0});
    }
    queue.EndThreads();
    EXPECT_EQ(budget.GetAvailable(), 2u);
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(queue.TakeNext().nValue, Digest(i));
    }
}

}  // namespace
