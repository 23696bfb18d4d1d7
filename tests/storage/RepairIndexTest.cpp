// The rebuilt index: short seconds of fast recordings padded to the full rate
// by repeating frames evenly; everything else indexed as walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/RepairIndex.h"

namespace {

// Feeds seconds of `frames` video chunks each followed by audio; video chunk v
// gets offset 1000 + v so that repeats are visible. Answers the video offsets.
std::vector<uint32_t> VideoOffsets(RepairIndex& index, const std::vector<int>& seconds)
{
    uint32_t video = 0, audio = 0;
    for (int frames : seconds) {
        for (int i = 0; i < frames; ++i)
            index.AddVideo(1000 + video++, 77);
        index.AddAudio(audio++, 8192);
    }
    index.Finish();
    std::vector<uint32_t> offsets;
    for (const AVIINDEX_ENTRY& e : index.Entries())
        if (e.chunkId == avi::kVideoDc)
            offsets.push_back(e.offset);
    return offsets;
}

}  // namespace

TEST(RepairIndex, ASecondOf28FramesAt30RepeatsTheFirstAndTheFourteenth)
{
    RepairIndex index(30);
    const std::vector<uint32_t> offsets = VideoOffsets(index, {28, 28});
    ASSERT_EQ(offsets.size(), 60u);
    EXPECT_EQ(index.VideoEntries(), 60u);
    for (int second = 0; second < 2; ++second) {
        std::vector<uint32_t> expected;
        for (uint32_t v = 0; v < 28; ++v) {
            expected.push_back(1000 + 28 * second + v);
            if (v == 0 || v == 13)
                expected.push_back(1000 + 28 * second + v);
        }
        EXPECT_EQ(std::vector<uint32_t>(offsets.begin() + 30 * second, offsets.begin() + 30 * (second + 1)), expected)
            << "second " << second;
    }
    // Each second's video comes before its audio.
    const auto& e = index.Entries();
    ASSERT_EQ(e.size(), 62u);
    EXPECT_EQ(e[30].chunkId, avi::kAudioWb);
    EXPECT_EQ(e[61].chunkId, avi::kAudioWb);
    EXPECT_EQ(e[0].flags, 16u);
    EXPECT_EQ(e[0].size, 77u);
}

TEST(RepairIndex, SecondsThatAreNotPaddedKeepTheirFrames)
{
    const struct {
        int fps;
        std::vector<int> seconds;
        size_t video;
    } cases[] = {
        {15, {12, 15, 3}, 30},                      // at 20 fps or less nothing is padded
        {20, {10}, 10},        {30, {30, 30}, 60},  // full seconds
        {30, {31}, 31},                             // more chunks than the rate: all indexed once
        {30, {70}, 70},        {30, {0, 30}, 30},   // a second without video stays without
        {25, {1}, 25},                              // one frame fills the second
        {30, {29, 15}, 60},
    };
    for (const auto& c : cases) {
        RepairIndex index(c.fps);
        const std::vector<uint32_t> offsets = VideoOffsets(index, c.seconds);
        EXPECT_EQ(offsets.size(), c.video) << c.fps << " fps, first second " << c.seconds[0];
        EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
        EXPECT_EQ(index.VideoEntries(), offsets.size());
    }
}

TEST(RepairIndex, PaddingUsesEveryFrameOfTheSecondInOrder)
{
    for (int l = 1; l < 30; ++l) {
        RepairIndex index(30);
        const std::vector<uint32_t> offsets = VideoOffsets(index, {l});
        ASSERT_EQ(offsets.size(), 30u) << l;
        EXPECT_EQ(offsets.front(), 1000u) << l;
        EXPECT_EQ(offsets.back(), 1000u + l - 1) << l;
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_LE(offsets[i] - offsets[i - 1], 1u) << l << " at " << i;
    }
}

TEST(RepairIndex, ALastSecondWithoutAudioIsKeptAsWalkedAndTruncateCountsVideo)
{
    RepairIndex index(30);
    const std::vector<uint32_t> offsets = VideoOffsets(index, {30});
    index.AddVideo(5000, 1);
    index.AddVideo(5001, 1);
    index.Finish();
    EXPECT_EQ(index.Entries().size(), 33u);
    EXPECT_EQ(index.VideoEntries(), 32u);
    index.Truncate(30);
    EXPECT_EQ(index.Entries().size(), 30u);
    EXPECT_EQ(index.VideoEntries(), 30u);
}

// ---- Room ---------------------------------------------------------------------

// Every room from none to more than the whole index: a bounded index holds just
// what the unbounded one keeps when cut to the room afterwards, and never more
// than the room plus the walked frames of the second in hand.
TEST(RepairIndex, ABoundedIndexIsTheFullIndexCutToItsRoom)
{
    const struct {
        int fps;
        std::vector<int> seconds;
    } cases[] = {
        {255, {1, 3, 0, 2}}, {30, {28, 28, 31}}, {30, {29, 15}}, {15, {12, 15, 3}}, {25, {1}},
    };
    for (const auto& c : cases) {
        const auto build = [&c](RepairIndex& index) {
            VideoOffsets(index, c.seconds);
            index.AddVideo(9000, 5);  // a last second without audio
            index.Finish();
        };
        RepairIndex full(c.fps);
        build(full);
        const int longest = *std::max_element(c.seconds.begin(), c.seconds.end());
        for (size_t room = 0; room <= full.Entries().size() + 1; ++room) {
            RepairIndex bounded(c.fps, room);
            build(bounded);
            RepairIndex cut(c.fps);
            build(cut);
            cut.Truncate(room);
            ASSERT_EQ(bounded.Entries().size(), cut.Entries().size()) << c.fps << " fps, room " << room;
            EXPECT_TRUE(cut.Entries().empty() ||
                        std::memcmp(bounded.Entries().data(), cut.Entries().data(), cut.Entries().size() * 16) == 0)
                << c.fps << " fps, room " << room;
            EXPECT_EQ(bounded.VideoEntries(), cut.VideoEntries()) << c.fps << " fps, room " << room;
            EXPECT_LE(bounded.PeakHeld(), room + size_t(std::max(longest, 1))) << c.fps << " fps, room " << room;
        }
    }
}
