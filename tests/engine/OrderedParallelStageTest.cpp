// Items worked on several threads and taken in the order they were submitted; a caller that
// waits for the first items taken sees what their take did, and a failing take wakes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/OrderedParallelStage.h"

namespace {

struct CNumber {
    std::int64_t n = -1;
    void Clear() { n = -1; }
    bool IsEmpty() const { return n < 0; }
};

// What the take saw, in order (the taker's thread writes, the test's reads).
class CTaken {
  public:
    void Add(std::int64_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_numbers.push_back(n);
    }
    std::vector<std::int64_t> Get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_numbers;
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<std::int64_t> m_numbers;
};

void Submit(COrderedParallelStage<CNumber>& stage, std::int64_t n) {
    stage.Current().n = n;
    stage.Submit();
}

TEST(OrderedParallelStage, TheFirstItemIsTakenBeforeTheWaitEndsAndAllInSubmissionOrder) {
    CTaken taken;
    COrderedParallelStage<CNumber> stage(
        4,
        [](CNumber& item) {
            // Later items are worked faster, so that they are done before earlier ones.
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (8 - item.n % 8)));
        },
        [&taken](CNumber& item) { taken.Add(item.n); });
    ASSERT_TRUE(stage.IsRunning());
    Submit(stage, 0);
    stage.WaitUntilTaken(1);
    EXPECT_EQ(taken.Get(), std::vector<std::int64_t>{0});
    std::vector<std::int64_t> expected{0};
    for (std::int64_t n = 1; n < 40; ++n) {
        Submit(stage, n);
        expected.push_back(n);
    }
    stage.WaitUntilTaken(40);
    EXPECT_EQ(taken.Get(), expected);
    stage.Finish();
    EXPECT_FALSE(stage.HasFailed());
}

TEST(OrderedParallelStage, AFailingTakeEndsTheWaitAndIsRethrownByFinish) {
    COrderedParallelStage<CNumber> stage(
        2, [](CNumber&) {}, [](CNumber&) { throw std::runtime_error("the take failed"); });
    ASSERT_TRUE(stage.IsRunning());
    Submit(stage, 0);
    // More items than were submitted: only the failure can end the wait.
    stage.WaitUntilTaken(3);
    EXPECT_TRUE(stage.HasFailed());
    EXPECT_THROW(stage.Finish(), std::runtime_error);
}

}  // namespace
