// The staging ring: payloads in one piece, the cursor back at the start at the
// wrap limit, and nothing written for a payload the area cannot hold.
#include "playback/StagingArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StagingArea, WrapsAtItsLimitAndKeepsEveryPayloadWhole)
{
    std::vector<uint8_t> area(1000, 0);
    StagingArea stage(area.data(), int32_t(area.size()), 600);
    const std::vector<uint8_t> payload(250, 0xAB);

    EXPECT_EQ(stage.Put(payload.data(), 250), area.data());
    EXPECT_EQ(stage.Put(payload.data(), 250), area.data() + 250);
    // Ends at 750, past the limit of 600: the next one starts over.
    EXPECT_EQ(stage.Put(payload.data(), 250), area.data() + 500);
    EXPECT_EQ(stage.CursorOffset(), 0);
    EXPECT_EQ(area[749], 0xAB);

    stage.Put(payload.data(), 250);
    stage.Put(payload.data(), 250);
    const std::vector<uint8_t> big(700, 0xCD);
    EXPECT_EQ(stage.Put(big.data(), 700), area.data()) << "would run past the end: starts at the start";
    EXPECT_EQ(area[699], 0xCD);
    EXPECT_EQ(stage.CursorOffset(), 0);
}

TEST(StagingArea, RefusesWhatItCannotHold)
{
    std::vector<uint8_t> area(100, 0);
    StagingArea stage(area.data(), 100, 80);
    const std::vector<uint8_t> big(101, 0xEE);
    EXPECT_EQ(stage.Put(big.data(), 101), nullptr);
    EXPECT_EQ(area, std::vector<uint8_t>(100, 0));
    EXPECT_NE(stage.Put(big.data(), 100), nullptr);
    EXPECT_NE(stage.Put(nullptr, 0), nullptr) << "an empty payload has a place";

    StagingArea none;
    EXPECT_FALSE(none.Ready());
    EXPECT_EQ(none.Put(big.data(), 1), nullptr);
}

}  // namespace
