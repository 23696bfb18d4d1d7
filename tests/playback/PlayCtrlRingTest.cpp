// The descriptor rings: their limits per speed, skipping on take, and the
// count of skipped frames handed back to the reader.
#include "TestPlayer.h"

namespace zrtest {
namespace {

MediaFrame Frame(int32_t index, uint32_t size = 0)
{
    MediaFrame f{};
    f.frameIndex = index;
    f.dataSize = size;
    return f;
}

class RingTest : public PlayerTest {};

TEST(SpeedIndexTest, TablesAndUnits)
{
    struct Row {
        int32_t index;
        double factor;
        int32_t label;
        const char* text;
        int32_t unit;
    };
    // Each row follows one index through two tables: index 0 gives label code 9, and entry 9 of
    // the label texts is "X1/5". The codes do not run in index order, so the text must be looked
    // up by code and not by index.
    const Row rows[] = {{0, 5.0, 9, "X1/5", 1}, {1, 4.0, 8, "X1/4", 1}, {2, 3.0, 7, "X1/3", 1},
                        {3, 2.0, 6, "X1/2", 1}, {4, 1.0, 1, "X1", 1},   {5, 0.5, 2, "X2", 2},
                        {6, 0.33, 3, "X3", 3},  {7, 0.25, 4, "X4", 4},  {8, 0.2, 5, "X5", 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(speed::kFactor[r.index], r.factor);
        EXPECT_EQ(speed::kLabelCode[r.index], r.label);
        EXPECT_STREQ(speed::kLabelText[speed::kLabelCode[r.index]], r.text);
        EXPECT_EQ(speed::Unit(r.index), r.unit);
    }
    EXPECT_FALSE(speed::IsValid(9));
    EXPECT_FALSE(speed::IsValid(-1));
}

TEST_F(RingTest, LimitsFollowTheSpeedUnit)
{
    struct Case {
        int32_t speed;
        int video;
        int audio;
    };
    // The limits are 300 frames and 10 packets times the speed's unit. Speed 6 has unit 3, so 900
    // and 30; slow speeds such as 0 have unit 1 and keep the limits of normal speed.
    for (const Case c : {Case{4, 300, 10}, Case{0, 300, 10}, Case{6, 900, 30}, Case{8, 1500, 50}}) {
        SCOPED_TRACE(c.speed);
        m_player->SetSpeed(c.speed);
        // Empties what the case before stored, which would otherwise count against this limit.
        m_player->ResetRings();
        int stored = 0;
        // The bound of 2000 lies above the largest limit, 1500, so a ring that never refuses fails
        // the check instead of looping forever.
        while (stored < 2000 && m_player->PutVideoDescriptor(Frame(stored + 1), nullptr) == 0)
            ++stored;
        EXPECT_EQ(stored, c.video);
        int packets = 0;
        while (packets < 100 && m_player->PutAudioDescriptor(MediaPacket{}) == 0)
            ++packets;
        EXPECT_EQ(packets, c.audio);
    }
}

TEST_F(RingTest, EntriesComeBackInOrderAcrossTheWrap)
{
    // Speed 8 allows 1500 frames, so the 1000 of a round fit, and 3000 pass through in all.
    m_player->SetSpeed(8);
    MediaFrame out{};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(m_player->PutVideoDescriptor(Frame(round * 1000 + i + 1), nullptr), 0);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_NE(m_player->GetVideoDescriptor(&out, 0), nullptr);
            ASSERT_EQ(out.frameIndex, round * 1000 + i + 1);
        }
    }
    EXPECT_EQ(m_player->GetVideoDescriptor(&out, 0), nullptr);
    MediaPacket packet{};
    EXPECT_EQ(m_player->GetAudioDescriptor(&packet), nullptr);
}

TEST_F(RingTest, SkippingStopsAtTheFirstFrameOfTheNextFile)
{
    for (int32_t index : {88, 89, 0, 1, 2, 3, 4})
        m_player->PutVideoDescriptor(Frame(index), nullptr);
    MediaFrame out{};
    // A skip of 5 drops 88 and 89, then stops at index 0 although three skips are left. Frames 1
    // to 4 stay behind.
    ASSERT_NE(m_player->GetVideoDescriptor(&out, 5), nullptr);
    EXPECT_EQ(out.frameIndex, 0);
    EXPECT_EQ(m_player->VideoCount(), 4u);
    ASSERT_NE(m_player->GetVideoDescriptor(&out, 1), nullptr);
    EXPECT_EQ(out.frameIndex, 2);
}

TEST_F(RingTest, SkippedFramesAreHandedBackOnTheNextStore)
{
    for (int32_t index = 1; index <= 10; ++index)
        m_player->PutVideoDescriptor(Frame(index), nullptr);
    MediaFrame out{};
    // Skipping 2 drops 1 and 2 and returns 3; skipping 3 then drops 4 to 6 and returns 7. The
    // frames returned do not count, so 5 are reported.
    m_player->GetVideoDescriptor(&out, 2);
    m_player->GetVideoDescriptor(&out, 3);
    EXPECT_EQ(out.frameIndex, 7);
    int32_t dropped = -1;
    ASSERT_EQ(m_player->PutVideoDescriptor(Frame(11), &dropped), 0);
    EXPECT_EQ(dropped, 5);
    // Handing the count over clears it, so no skipped frame is reported twice.
    ASSERT_EQ(m_player->PutVideoDescriptor(Frame(12), &dropped), 0);
    EXPECT_EQ(dropped, 0);
}

TEST_F(RingTest, ARefusedStoreKeepsTheSkippedCountForTheNextOne)
{
    m_player->SetSpeed(8);
    for (int32_t index = 1; index <= 302; ++index)
        m_player->PutVideoDescriptor(Frame(index), nullptr);
    MediaFrame out{};
    m_player->GetVideoDescriptor(&out, 1);  // 300 left, one skipped
    m_player->SetSpeed(4);                  // now the ring is full
    int32_t dropped = -1;
    // The refusal writes 0 and not the pending 1, so a reader that adds up the counts loses
    // nothing and counts nothing twice.
    EXPECT_EQ(m_player->PutVideoDescriptor(Frame(303), &dropped), 1);
    EXPECT_EQ(dropped, 0);
    m_player->SetSpeed(8);
    EXPECT_EQ(m_player->PutVideoDescriptor(Frame(303), &dropped), 0);
    EXPECT_EQ(dropped, 1);
}

}  // namespace
}  // namespace zrtest
