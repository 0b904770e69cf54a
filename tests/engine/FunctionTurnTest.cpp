// The formatting functions' turn: whatever order the parts come to it in, and on whatever
// threads, their calls run one at a time in the parts' order, each part's once, and a part
// that cuts the rest leaves the parts after it without calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/FunctionTurn.h"

namespace {

using CItem = CFunctionTurn::CRangeItem;

struct CCallRecord {
    std::mutex mutex;
    std::vector<std::uint64_t> parts;  // the parts whose calls ran, in the order they ran
    int nRunning = 0;
    bool bOverlapped = false;
};

// Runs parts 0 to nParts - 1 through a turn, each on a thread of its own, the threads started
// in the order given; part nCutAt (if below nParts) cuts the rest.
void RunParts(const std::vector<std::uint64_t>& arrival, std::uint64_t nCutAt, CCallRecord& record,
              std::vector<CItem>& items) {
    CFunctionTurn turn([&record, nCutAt](CItem& item, bool& bStopped) {
        {
            std::lock_guard<std::mutex> lock(record.mutex);
            record.bOverlapped = record.bOverlapped || record.nRunning > 0;
            ++record.nRunning;
        }
        // Long enough for the parts after it to come and wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        item.nConverted = 100 + item.nSequence;
        bStopped = false;
        std::lock_guard<std::mutex> lock(record.mutex);
        --record.nRunning;
        record.parts.push_back(item.nSequence);
        return item.nSequence == nCutAt;
    });
    std::vector<std::thread> threads;
    for (std::uint64_t nPart : arrival) {
        items[nPart].nSequence = nPart;
        items[nPart].nConverted = 7;  // what a cut part must not keep
        threads.emplace_back([&turn, &items, nPart] { turn.Run(items[nPart]); });
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(FunctionTurn, CallsRunOneAtATimeInThePartsOrderWhateverOrderTheyComeIn) {
    const std::vector<std::vector<std::uint64_t>> arrivals = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 0, 5, 1, 4, 3}, {1, 2, 3, 4, 5, 0}};
    for (const std::vector<std::uint64_t>& arrival : arrivals) {
        for (std::uint64_t nCutAt : {std::uint64_t{99}, std::uint64_t{2}}) {
            SCOPED_TRACE("first part to come " + std::to_string(arrival[0]) + ", cut at " +
                         std::to_string(nCutAt));
            CCallRecord record;
            std::vector<CItem> items(arrival.size());
            RunParts(arrival, nCutAt, record, items);
            EXPECT_FALSE(record.bOverlapped);
            std::vector<std::uint64_t> expected;
            for (std::uint64_t nPart = 0; nPart < arrival.size() && nPart <= nCutAt; ++nPart) {
                expected.push_back(nPart);
            }
            EXPECT_EQ(record.parts, expected);
            for (std::uint64_t nPart = 0; nPart < arrival.size(); ++nPart) {
                EXPECT_TRUE(items[nPart].bFunctionsCalled) << "part " << nPart;
                EXPECT_EQ(items[nPart].nConverted, nPart <= nCutAt ? 100 + nPart : 0u)
                    << "part " << nPart;
            }
        }
    }
}

}  // namespace
