// A message's values: copied texts, texts left where they are, and numbers, read back as they
// were appended, however often the list's own room for texts grows and is reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ValueList.h"

namespace {

TEST(ValueList, TextsCopiedOrLeftInPlaceReadBackAcrossGrowthAndReuse) {
    // Texts of 0 to 99 bytes (the list starts with room for 64) between texts left in place
    // and numbers: the copied ones move each time the room grows.
    std::vector<std::string> inPlace;
    for (int i = 0; i < 40; ++i) {
        inPlace.push_back("kept " + std::to_string(i));
    }
    CValueList values;
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound == 0 ? "first use" : "after Clear");
        values.Clear();
        std::vector<std::string> expected;
        for (int i = 0; i < 40; ++i) {
            std::string copied(static_cast<std::size_t>((i * 37 + nRound) % 100), 'a' + i % 26);
            values.Append(copied);
            expected.push_back(copied);
            copied.assign(copied.size(), '?');  // the list holds its own copy
            values.AppendInPlace(inPlace[static_cast<std::size_t>(i)]);
            expected.push_back(inPlace[static_cast<std::size_t>(i)]);
            values.AppendNumber(static_cast<std::uint32_t>(1000 * i + nRound));
            expected.push_back(std::to_string(1000 * i + nRound));
        }
        ASSERT_EQ(values.GetCount(), expected.size());
        char buffer[CValueList::kValueTextSize];
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(values.GetText(i, buffer), expected[i]) << "value " << i;
            EXPECT_EQ(values.IsNumber(i), i % 3 == 2);
        }
        // A text left in place is the caller's own bytes.
        EXPECT_EQ(values.GetString(1).data(), inPlace[0].data());
    }
}

}  // namespace
