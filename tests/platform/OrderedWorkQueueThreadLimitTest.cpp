// The ordered work queue when threads cannot be started: this program runs with the thread
// creation limit preloaded (tests/convert/ThreadCreationLimit.cpp), which makes
// pthread_create fail once OSTRELL_TEST_THREADS_ALLOWED calls have been made while the
// variable is set. The queue runs with the threads it got, down to none, with the same
// results, and gives the budget back what it could not start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/OrderedWorkQueue.h"
#include "platform/ThreadBudget.h"

namespace {

struct CItem {
    unsigned nIndex = 0;
    std::uint64_t nValue = 0;
    std::thread::id runner;
};

std::uint64_t Digest(unsigned nIndex) {
    std::uint64_t n = 14695981039346656037ull ^ nIndex;
    for (int i = 0; i < 1000; ++i) {
        n = (n ^ (n >> 31)) * 1099511628211ull;
    }
    return n;
}

void Compute(CItem& item) {
    item.nValue = Digest(item.nIndex);
    item.runner = std::this_thread::get_id();
}

// Every result, in order; returns the threads the items ran on.
std::vector<std::thread::id> CheckResults(COrderedWorkQueue<CItem>& queue) {
    std::vector<std::thread::id> runners;
    unsigned nNext = 0;
    for (unsigned i = 0; i < 100; ++i) {
        if (queue.IsFull()) {
            const CItem item = queue.TakeNext();
            EXPECT_EQ(item.nIndex, nNext);
            EXPECT_EQ(item.nValue, Digest(nNext++));
            runners.push_back(item.runner);
        }
        queue.Submit(CItem{i, 0, {}});
    }
    while (!queue.IsEmpty()) {
        const CItem item = queue.TakeNext();
        EXPECT_EQ(item.nIndex, nNext);
        EXPECT_EQ(item.nValue, Digest(nNext++));
        runners.push_back(item.runner);
    }
    EXPECT_EQ(nNext, 100u);
    return runners;
}

TEST(OrderedWorkQueueThreadLimit, ThreadsThatCannotBeStartedLeaveFewerDownToNone) {
    const char* pszPreload = std::getenv("LD_PRELOAD");
    ASSERT_TRUE(pszPreload &&
                std::string(pszPreload).find("ThreadCreationLimit") != std::string::npos)
        << "run this test with the thread creation limit preloaded";
    CThreadBudget budget(6);
    ::setenv("OSTRELL_TEST_THREADS_ALLOWED", "2", 1);
    {
        COrderedWorkQueue<CItem> queue(Compute, budget, 4, 5);
        EXPECT_EQ(queue.GetThreadCount(), 2u);
        EXPECT_EQ(budget.GetAvailable(), 4u) << "the threads not started stay taken";
        for (const std::thread::id& runner : CheckResults(queue)) {
            EXPECT_NE(runner, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(budget.GetAvailable(), 6u);
    {
        // No thread can be started any more: the items run on this thread.
        COrderedWorkQueue<CItem> queue(Compute, budget, 3, 5);
        EXPECT_EQ(queue.GetThreadCount(), 0u);
        EXPECT_EQ(budget.GetAvailable(), 6u);
        for (const std::thread::id& runner : CheckResults(queue)) {
            EXPECT_EQ(runner, std::this_thread::get_id());
        }
    }
    ::unsetenv("OSTRELL_TEST_THREADS_ALLOWED");
}

}  // namespace
