// Commands of the player that need no playback: opening, the play list and its
// loop range, speeds, seeking and stopping while not playing.
#include "TestPlayer.h"

namespace zrtest {
namespace {

// Each test calls the player directly, then reads back its return codes, its state, the logged
// events and the frames handed over for display. The fixture registers three short recordings with
// the fake decoder, so frame numbers are known in advance: at 30 frames a second each holds frames
// 0 to 89. Events and frames pile up in logs from the first open on, so a test that checks one
// command by itself clears the logs just before it.
class CommandTest : public PlayerTest {
protected:
    CommandTest()
    {
        for (const char* path : {"a.avi", "b.avi", "c.avi"})
            AddFile(path, Seconds(3));
    }
    std::vector<int32_t> ShownIndexes()
    {
        std::vector<int32_t> out;
        for (const Shown& s : m_player->ShownFrames())
            out.push_back(s.index);
        return out;
    }
};

TEST_F(CommandTest, OpenShowsTheFirstFrameAndLeavesThePlayerStopped)
{
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    EXPECT_EQ(m_player->State(), kPlayStopped);
    EXPECT_TRUE(m_player->IsOpen());
    // The order counts: the length is announced after the file is reported open, and its value is
    // in frames, here 3 s * 30 = 90.
    EXPECT_EQ(m_player->EventCodes(), (std::vector<int>{kPlayEventOpened, kPlayEventLength}));
    EXPECT_EQ(m_player->Events()[1].value, 90);
    EXPECT_EQ(ShownIndexes(), std::vector<int32_t>{0});
}

TEST_F(CommandTest, FailedOpensLeaveNothingOpen)
{
    FakeFile notMjpeg = Seconds(1);
    notMjpeg.codec = kCodecRgb24;
    AddFile("rgb.avi", notMjpeg);
    FakeFile refused = Seconds(1);
    refused.openResult = 7;
    AddFile("refused.avi", refused);
    struct Case {
        const char* path;
        int result;
    };
    // The three results come from different places: -2 is the player turning down a codec, 7 is
    // the decoder's own result passed through unchanged, and 1 is a path that was not registered.
    for (const Case c : {Case{"rgb.avi", -2}, Case{"refused.avi", 7}, Case{"missing.avi", 1}}) {
        SCOPED_TRACE(c.path);
        // A good file is opened first in each round, so the failed open has something to leave
        // behind: the checks below prove that the earlier file is gone too.
        ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
        EXPECT_EQ(m_player->OpenFile(c.path), c.result);
        EXPECT_EQ(m_player->State(), kPlayNone);
        EXPECT_FALSE(m_player->IsOpen());
        EXPECT_FALSE(m_dec0.IsOpen());
        EXPECT_EQ(m_player->Play(), 1);
    }
}

TEST_F(CommandTest, CommandsWithoutAnOpenFileAnswerOneAndChangeNothing)
{
    EXPECT_EQ(m_player->Play(), 1);
    EXPECT_EQ(m_player->Pause(), 1);
    EXPECT_EQ(m_player->Stop(), 1);
    EXPECT_EQ(m_player->Seek(10), 1);
    EXPECT_FALSE(m_player->MainAlive());
    // After the decoders are detached the answers change from 1 to -1, so these two calls have to
    // come after the commands above.
    m_player->DetachDecoders();
    EXPECT_EQ(m_player->Close(), -1);
    EXPECT_EQ(m_player->OpenDecoderFile("a.avi"), -1);
    EXPECT_EQ(m_player->State(), kPlayNone);
}

TEST_F(CommandTest, OpenListItemChecksTheIndexAndTheLoopRange)
{
    EXPECT_EQ(m_player->OpenListItem(0), -1);  // empty list
    EXPECT_TRUE(m_player->EventCodes().empty());
    m_player->SetFileList(List({"a.avi", "b.avi", "c.avi"}));
    EXPECT_EQ(m_player->OpenListItem(3), -1);
    EXPECT_EQ(m_player->OpenListItem(-1), -1);
    // The range is set before the opens because opening an item may drop it: item 2 lies in 1..2
    // and keeps the loop, item 0 lies outside and switches it off.
    ASSERT_EQ(m_player->SetLoopRange(1, 2), 1);
    ASSERT_EQ(m_player->OpenListItem(2), 0);
    EXPECT_TRUE(m_player->LoopEnabled());
    EXPECT_EQ(m_dec0.Path(), "c.avi");
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    EXPECT_FALSE(m_player->LoopEnabled());
    EXPECT_EQ(m_player->ListIndex(), 0);
    // The file open before is closed first.
    const std::vector<int> codes = m_player->EventCodes();
    // Of the two opens that succeeded, items 2 and 0, the second alone found a file open, hence
    // one closed event.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kPlayEventClosed), 1);
}

TEST_F(CommandTest, LoopRangesThatDoNotFitTheListAreRefused)
{
    m_player->SetFileList(List({"a.avi", "b.avi", "c.avi"}));
    struct Case {
        int32_t low, high;
        int result;
    };
    // Valid indexes are 0 to 2. A bound outside them is refused, while a reversed pair such as
    // 2..1 is accepted.
    for (const Case c : {Case{-1, 1, 0}, Case{0, 3, 0}, Case{0, -1, 0}, Case{0, 2, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        // The loop is switched on before each case, so a refused range is seen to turn it off
        // rather than to leave it as it was.
        ASSERT_EQ(m_player->SetLoopRange(0, 1), 1);
        EXPECT_EQ(m_player->SetLoopRange(c.low, c.high), c.result);
        EXPECT_EQ(m_player->LoopEnabled(), c.result == 1);
    }
    m_player->SetFileList({});  // an empty list changes nothing
    EXPECT_TRUE(m_player->LoopEnabled());
}

TEST_F(CommandTest, SetSpeedTakesOnlyANewValidIndex)
{
    m_player->SetSpeed(9);
    m_player->SetSpeed(-1);
    // The speed indexes run from 0 to 8. Both calls above fall just outside and leave the initial
    // 4, normal speed.
    EXPECT_EQ(m_player->GetSpeed(), 4);
    m_player->SetSpeed(8);
    EXPECT_EQ(m_player->GetSpeed(), 8);
}

TEST_F(CommandTest, SeekWhilePausedShowsTheSecondsFirstFrameAndPauses)
{
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->ClearLogs();
    // While not playing, the seek is done within the call and returns the frame it landed on: 45 /
    // 30 * 30 = 30.
    EXPECT_EQ(m_player->Seek(45), 30);
    EXPECT_EQ(m_player->State(), kPlayPaused);
    EXPECT_EQ(m_player->EventCodes(), std::vector<int>{kPlayEventSeeked});
    EXPECT_EQ(m_player->Events()[0].value, 30);
    EXPECT_EQ(ShownIndexes(), std::vector<int32_t>{30});
    EXPECT_EQ(m_player->Pause(), 1);  // not playing

    m_player->ClearLogs();
    // Stopping from pause also rewinds, which is why a seeked event follows the stopped one and
    // frame 0 is shown again.
    EXPECT_EQ(m_player->Stop(), 0);
    EXPECT_EQ(m_player->State(), kPlayStopped);
    EXPECT_EQ(m_player->EventCodes(), (std::vector<int>{kPlayEventStopped, kPlayEventSeeked}));
    EXPECT_EQ(ShownIndexes(), std::vector<int32_t>{0});
    m_player->ClearLogs();
    EXPECT_EQ(m_player->Stop(), 0);  // already stopped: nothing happens
    EXPECT_TRUE(m_player->EventCodes().empty());
}

TEST_F(CommandTest, CloseKeepsTheStateAndDetachClosesBothSlots)
{
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    // The second slot is opened by hand, as no playback runs here to prefetch into it. Close must
    // leave it alone; detaching closes it and resets the state.
    ASSERT_EQ(m_dec1.Open("b.avi", 1), 0);
    EXPECT_EQ(m_player->Close(), 0);
    EXPECT_EQ(m_player->State(), kPlayStopped);
    EXPECT_FALSE(m_player->IsOpen());
    EXPECT_TRUE(m_dec1.IsOpen());
    m_player->DetachDecoders();
    EXPECT_FALSE(m_dec1.IsOpen());
    EXPECT_EQ(m_player->State(), kPlayNone);
}

}  // namespace
}  // namespace zrtest
