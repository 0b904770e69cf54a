// The process's thread budget: leases take what is left and give it back, from several
// threads at once, and parallel jobs share the cores.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ThreadBudget.h"

namespace {

TEST(ThreadBudget, LeasesTakeWhatIsLeftAndGiveItBack) {
    CThreadBudget budget(3);
    {
        CThreadLease first(budget, 2);
        CThreadLease second(budget, 2);
        CThreadLease third(budget, 1);
        EXPECT_EQ(first.GetCount(), 2u);
        EXPECT_EQ(second.GetCount(), 1u);
        EXPECT_EQ(third.GetCount(), 0u);
        EXPECT_EQ(budget.GetAvailable(), 0u);
        first.Release();
        EXPECT_EQ(first.GetCount(), 0u);
        EXPECT_EQ(budget.GetAvailable(), 2u);
    }
    EXPECT_EQ(budget.GetAvailable(), 3u);
}

// A lease that could use only some of its threads gives the rest back at once, never more.
TEST(ThreadBudget, ALeaseKeepsOnlyWhatItUses) {
    CThreadBudget budget(4);
    {
        CThreadLease lease(budget, 3);
        lease.KeepOnly(5);
        EXPECT_EQ(lease.GetCount(), 3u);
        EXPECT_EQ(budget.GetAvailable(), 1u);
        lease.KeepOnly(1);
        EXPECT_EQ(lease.GetCount(), 1u);
        EXPECT_EQ(budget.GetAvailable(), 3u);
    }
    EXPECT_EQ(budget.GetAvailable(), 4u);
}

TEST(ThreadBudget, ThreadsTakingAtOnceNeverOverdraw) {
    CThreadBudget budget(5);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&budget] {
            for (int n = 0; n < 2000; ++n) {
                CThreadLease lease(budget, 2);
                EXPECT_LE(lease.GetCount(), 2u);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(budget.GetAvailable(), 5u);
}

TEST(ThreadBudget, ParallelJobsShareTheCores) {
    const struct {
        unsigned nCores, nJobs, nShare;
    } kCases[] = {{1, 1, 0},   {2, 1, 1}, {16, 1, 15}, {16, 4, 3},
                  {16, 16, 0}, {4, 8, 0}, {15, 2, 6},  {8, 0, 7}};
    for (const auto& c : kCases) {
        EXPECT_EQ(CThreadBudget::ShareFor(c.nCores, c.nJobs), c.nShare)
            << c.nCores << " cores, " << c.nJobs << " jobs";
    }
}

}  // namespace
