// The sample formatter library, loaded as the converter loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ValueList.h"
#include "formatters/OstrellFormatter.h"

namespace {

// Loads a shared library of formatters and checks what two of them return for hand-built payloads.
// The fixture opens the library afresh for each test, and Call looks a function up by name, runs
// it on the bytes and returns the values it put in the list as strings. The tests then compare
// those strings with printf's own rounding or with ids worked out by hand.
class SampleFormatters : public ::testing::Test {
  protected:
    void SetUp() override {
        m_pLibrary =
            ::dlopen((std::string(OSTRELL_APP_DIR) + "/DB/SampleFormatters.dll").c_str(), RTLD_NOW);
        // A fatal failure here keeps the test body from running, so no name is looked up in a
        // library that did not load.
        ASSERT_NE(m_pLibrary, nullptr) << ::dlerror();
    }
    std::vector<std::string> Call(const char* pName, const std::vector<unsigned char>& payload) {
        auto pFunction = reinterpret_cast<OstrellFormatFunction>(::dlsym(m_pLibrary, pName));
        EXPECT_NE(pFunction, nullptr);
        CValueList values;
        pFunction(payload.data(), static_cast<std::int32_t>(payload.size()),
                  values.GetFormatterList());
        // Copied into strings, since both the list and the reused buffer end with this call.
        std::vector<std::string> texts;
        char buffer[CValueList::kValueTextSize];
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            texts.emplace_back(values.GetText(i, buffer));
        }
        return texts;
    }
    void* m_pLibrary = nullptr;
};

// One decimal, rounded the way "%.1f" rounds the double, whatever the locale.
TEST_F(SampleFormatters, BlerPercentRoundsLikeOneDecimalPrintf) {
    for (unsigned nAck = 0; nAck <= 400; ++nAck) {
        // The step runs from 1 to 7 with nAck, which varies the ratios without trying every pair:
        // nAck 6 gives 0, 7, 14 up to 399.
        for (unsigned nNack = 0; nNack <= 400; nNack += (nAck % 7) + 1) {
            std::vector<unsigned char> payload = {
                static_cast<unsigned char>(nAck), static_cast<unsigned char>(nAck >> 8),
                static_cast<unsigned char>(nNack), static_cast<unsigned char>(nNack >> 8)};
            std::vector<std::string> values = Call("BlerPercent", payload);
            if (nAck + nNack == 0) {
                EXPECT_TRUE(values.empty());
                continue;
            }
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.1f", 100.0 * nNack / (nAck + nNack));
            ASSERT_EQ(values, std::vector<std::string>{expected}) << nAck << " " << nNack;
        }
    }
    EXPECT_TRUE(Call("BlerPercent", {1, 0, 1}).empty());  // the NACK count is cut short
}

TEST_F(SampleFormatters, NeighbourPcisGivesTheIdsThatFit) {
    // A count byte, then two bytes an id, low byte first: F7 01 is 0x01F7, or 503.
    EXPECT_EQ(Call("NeighbourPcis", {3, 0x10, 0x00, 0xF7, 0x01, 0x30, 0x00}),
              (std::vector<std::string>{"16", "503", "48"}));
    // The count promises three, but the second id has just one of its bytes, so the first alone
    // comes back.
    EXPECT_EQ(Call("NeighbourPcis", {3, 0x10, 0x00, 0xF7}), std::vector<std::string>{"16"});
    EXPECT_TRUE(Call("NeighbourPcis", {0, 1, 2}).empty());
    EXPECT_TRUE(Call("NeighbourPcis", {}).empty());
}

}  // namespace
