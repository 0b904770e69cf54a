// The conversion's stages beside the loop: chunks applied in the order they were filled,
// on the stage's thread or at once on the filler's, and the first failure stops the chunks
// after it and is thrown by Finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/ChunkStage.h"

namespace {

struct CNumbers {
    std::vector<std::uint64_t> values;
    void Clear() { values.clear(); }
    bool IsEmpty() const { return values.empty(); }
    std::size_t GetByteCount() const { return values.size() * sizeof(std::uint64_t); }
};

// Fills nValues numbers (0, 1, ...) into the stage, handing chunks over as they fill.
void Fill(CChunkStage<CNumbers>& stage, std::uint64_t nValues) {
    for (std::uint64_t n = 0; n < nValues && !stage.HasFailed(); ++n) {
        stage.Current().values.push_back(n);
        stage.FlushIfFull();
    }
}

TEST(ChunkStage, ChunksAreAppliedInTheOrderTheyWereFilled) {
    for (bool bThreaded : {false, true}) {
        SCOPED_TRACE(bThreaded ? "threaded" : "on the filler's thread");
        std::vector<std::uint64_t> applied;  // touched by the stage's one thread only
        std::vector<std::thread::id> appliers;
        CChunkStage<CNumbers> stage(
            [&](const CNumbers& chunk) {
                applied.insert(applied.end(), chunk.values.begin(), chunk.values.end());
                appliers.push_back(std::this_thread::get_id());
            },
            bThreaded);
        const std::uint64_t kValues = 200000;
        Fill(stage, kValues);
        stage.Finish();
        ASSERT_EQ(applied.size(), kValues);
        for (std::uint64_t n = 0; n < kValues; ++n) {
            ASSERT_EQ(applied[n], n);
        }
        for (const std::thread::id& applier : appliers) {
            EXPECT_EQ(applier == std::this_thread::get_id(), !bThreaded);
        }
        // Without a thread each value is applied as it is added; a thread gets them in
        // chunks.
        if (bThreaded) {
            EXPECT_LT(appliers.size(), kValues / 100);
        } else {
            EXPECT_EQ(appliers.size(), kValues);
        }
    }
}

TEST(ChunkStage, TheFirstFailureStopsTheLaterChunksAndIsThrownByFinish) {
    for (bool bThreaded : {false, true}) {
        SCOPED_TRACE(bThreaded ? "threaded" : "on the filler's thread");
        std::uint64_t nLastApplied = 0;
        unsigned nFailures = 0;
        CChunkStage<CNumbers> stage(
            [&](const CNumbers& chunk) {
                for (std::uint64_t n : chunk.values) {
                    if (n >= 50000 && n % 1000 == 7) {
                        ++nFailures;
                        throw std::runtime_error("cannot apply " + std::to_string(n));
                    }
                    nLastApplied = n;
                }
            },
            bThreaded);
        Fill(stage, 200000);
        EXPECT_TRUE(stage.HasFailed());
        try {
            stage.Finish();
            ADD_FAILURE() << "Finish did not throw";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "cannot apply 50007");
        }
        EXPECT_EQ(nFailures, 1u) << "chunks after the failure were applied";
        EXPECT_EQ(nLastApplied, 50006u);
    }
}

TEST(ChunkStage, FinishWithNothingFilledAppliesNothing) {
    for (bool bThreaded : {false, true}) {
        unsigned nApplied = 0;
        CChunkStage<CNumbers> stage([&nApplied](const CNumbers&) { ++nApplied; }, bThreaded);
        stage.Finish();
        EXPECT_EQ(nApplied, 0u);
        EXPECT_FALSE(stage.HasFailed());
    }
}

}  // namespace
