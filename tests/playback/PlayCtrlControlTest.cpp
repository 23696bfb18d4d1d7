// Commands during playback, and recordings that are short of what a player
// expects: the player ends or goes on, and its threads always stop.
#include "TestPlayer.h"

namespace zrtest {
namespace {

// Runs the player with its main, reader and prefetch threads on a simulated clock, interrupts it
// or feeds it odd recordings, and then checks the logs. A typical test adds a file, opens it,
// plays until a number of frames has been shown, gives a command and checks that the threads have
// ended. In a run that reaches its end or is stopped, the first logged frame comes from the open
// and the last from the rewind to frame 0, so the last frame of the recording is the second to
// last entry.
class ControlTest : public PlayerTest {
protected:
    bool NoThreads() { return !m_player->MainAlive() && !m_player->ReaderAlive() && !m_player->PrefetchAlive(); }
    // The count covers everything in the log, including the frame shown by the open. A failed
    // assertion in here leaves just this helper, not the test that called it.
    void PlayUntilShown(size_t frames)
    {
        ASSERT_EQ(m_player->Play(), 0);
        ASSERT_TRUE(m_player->WaitUntil([&] { return m_player->ShownFrames().size() >= frames; }));
    }
    int Count(int code)
    {
        const std::vector<int> codes = m_player->EventCodes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
};

TEST_F(ControlTest, PauseHoldsAndPlayResumesAtTheSecondOfTheLastFrame)
{
    AddFile("a.avi", Seconds(10));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    PlayUntilShown(100);
    ASSERT_EQ(m_player->Pause(), 0);
    EXPECT_TRUE(NoThreads());
    EXPECT_EQ(m_player->State(), kPlayPaused);
    EXPECT_EQ(m_player->EventCodes().back(), kPlayEventPaused);
    const std::vector<Shown> before = m_player->ShownFrames();
    const int32_t last = before.back().index;
    const int32_t position = m_dec0.GetFrameIndex();
    EXPECT_EQ(position % 30, 0);
    // The position is the start of a second, taken from the last frame shown or the one after it.
    // The two differ at the end of a second: with 119 shown last, 90 and 120 are both accepted.
    EXPECT_TRUE(position == last / 30 * 30 || position == (last + 1) / 30 * 30);

    // Clearing the log here makes the first entry below the frame that playback resumed with.
    m_player->ClearLogs();
    ASSERT_TRUE(PlayToEnd());
    const std::vector<Shown> after = m_player->ShownFrames();
    EXPECT_EQ(after.front().index, position);
    EXPECT_EQ(after[after.size() - 2].index, 299);
}

TEST_F(ControlTest, SeekWhilePlayingLandsOnTheFirstFrameOfTheWantedSecond)
{
    AddFile("a.avi", Seconds(10));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    PlayUntilShown(10);
    // During playback the call returns the wanted frame as given. Where the seek landed comes
    // later as the value of the event: 200 / 30 * 30 = 180.
    EXPECT_EQ(m_player->Seek(200), 200);
    ASSERT_TRUE(m_player->WaitEvent(kPlayEventSeeked));
    // Read before playback ends, because the rewind at the end raises a seeked event of its own.
    const Raised seek = m_player->Events().back();
    EXPECT_EQ(seek.value, 180);
    ASSERT_TRUE(WaitForEnd());
    const std::vector<Shown> shown = m_player->ShownFrames();
    // The frame may come in the same millisecond as the seek: the order tells.
    const auto first = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.seq > seek.seq; });
    ASSERT_NE(first, shown.end());
    EXPECT_EQ(first->index, 180);
    // The last entry is left out: it is the rewind's frame 0 and would break the run of
    // consecutive indexes.
    for (auto it = first + 1; it != shown.end() - 1; ++it)
        ASSERT_EQ(it->index, std::prev(it)->index + 1);
}

TEST_F(ControlTest, StopReturnsToTheFirstFrameWithEveryThreadEnded)
{
    AddFile("a.avi", Seconds(10));
    // Two entries are needed for the prefetch thread to have a next file; both may name the same
    // recording.
    m_player->SetFileList(List({"a.avi", "a.avi"}));
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    PlayUntilShown(40);              // the prefetch has opened the next file by now
    EXPECT_EQ(m_player->Play(), 0);  // already playing: no second main thread
    EXPECT_EQ(Count(kPlayEventStarted), 1);
    EXPECT_EQ(m_player->Stop(), 0);
    EXPECT_TRUE(NoThreads());
    EXPECT_EQ(m_player->State(), kPlayStopped);
    const std::vector<int> codes = m_player->EventCodes();
    EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{kPlayEventStopped, kPlayEventSeeked}));
    EXPECT_EQ(m_player->ShownFrames().back().index, 0);
    EXPECT_EQ(m_player->Stop(), 0);  // stopped already: nothing more
    EXPECT_EQ(m_player->EventCodes().size(), codes.size());
}

TEST_F(ControlTest, CloseWhilePlayingStopsFirst)
{
    AddFile("a.avi", Seconds(10));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    PlayUntilShown(20);
    EXPECT_EQ(m_player->Close(), 0);
    EXPECT_TRUE(NoThreads());
    EXPECT_FALSE(m_player->IsOpen());
    EXPECT_FALSE(m_dec0.IsOpen());
    const std::vector<int> codes = m_player->EventCodes();
    // Closing goes through a full stop, rewind included, before the file is reported closed.
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()),
              (std::vector<int>{kPlayEventStopped, kPlayEventSeeked, kPlayEventClosed}));
    EXPECT_EQ(m_player->Play(), 1);
}

TEST_F(ControlTest, DestroyingAPlayingPlayerStopsItsThreads)
{
    AddFile("a.avi", Seconds(10));
    m_player->SetFileList(List({"a.avi", "a.avi"}));
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    PlayUntilShown(20);
    DestroyPlayer();
    EXPECT_EQ(Alive(), 0);
    // The decoders belong to the fixture and outlive the player, so they can still be asked
    // whether it closed them.
    EXPECT_FALSE(m_dec0.IsOpen());
    EXPECT_FALSE(m_dec1.IsOpen());
}

TEST_F(ControlTest, AFileThatWillNotReadEndsAtOnce)
{
    FakeFile empty = Seconds(1);
    empty.frames = 0;  // the header claims 30 frames, none can be read
    empty.totalFrames = 30;
    AddFile("empty.avi", empty);
    ASSERT_EQ(m_player->OpenFile("empty.avi"), 0);
    // The open succeeds on the header alone, although there is no first frame to show.
    EXPECT_TRUE(m_player->ShownFrames().empty());
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(NoThreads());
    EXPECT_EQ(m_player->State(), kPlayStopped);
    EXPECT_TRUE(m_player->ShownFrames().empty());
}

TEST_F(ControlTest, RecordingsWithoutRatesOrIndexPlayToTheirEnd)
{
    struct Case {
        const char* name;
        uint32_t fps;
        uint64_t durationNs;
        bool index;
    };
    // The rate can be given as frames a second or as the duration of a frame, 33333000 ns being
    // about 1/30 s. The cases remove one, the other, both, or the index; the last of the 60 frames
    // must still be reached.
    for (const Case c : {Case{"no rate", 0, 0, true}, Case{"no duration", 30, 0, true},
                         Case{"no fps", 0, 33333000, true}, Case{"no index", 30, 33333000, false}}) {
        SCOPED_TRACE(c.name);
        FakeFile file = Seconds(2);
        file.fps = c.fps;
        file.frameDurationNs = c.durationNs;
        file.index = c.index;
        AddFile(c.name, file);
        m_player->ClearLogs();
        ASSERT_EQ(m_player->OpenFile(c.name), 0);
        ASSERT_TRUE(PlayToEnd());
        EXPECT_TRUE(NoThreads());
        std::vector<Shown> shown = m_player->ShownFrames();
        EXPECT_EQ(shown[shown.size() - 2].index, 59);
    }
}

TEST_F(ControlTest, ASeekInAFileWithoutIndexStartsItAgain)
{
    FakeFile file = Seconds(4);
    file.index = false;
    AddFile("a.avi", file);
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    PlayUntilShown(30);
    m_player->Seek(90);
    ASSERT_TRUE(m_player->WaitEvent(kPlayEventSeeked));
    // Without an index there is no frame to land on, which the event reports as -1; playback still
    // has to run to its end afterwards.
    EXPECT_EQ(m_player->Events().back().value, -1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_player->State(), kPlayStopped);
}

TEST_F(ControlTest, AReaderThatDoesNotStartEndsPlayback)
{
    AddFile("a.avi", Seconds(2));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->failReaderStart = true;
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(NoThreads());
    EXPECT_EQ(m_player->State(), kPlayStopped);
    // Even with no reader the end performs its rewind, so the seeked event comes last.
    EXPECT_EQ(m_player->EventCodes().back(), kPlayEventSeeked);
}

TEST_F(ControlTest, FramesHoursApartDoNotHoldUpStop)
{
    FakeFile damaged = Seconds(2);
    damaged.frameDurationNs = 3600000000000;  // one frame an hour
    AddFile("a.avi", damaged);
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    PlayUntilShown(2);
    // Lets the clock run well into the wait for a frame that is due an hour later, so that Stop
    // has to interrupt that wait.
    m_player->WaitUntil([&] { return m_clock.NowMs() > 5000; });
    const uint64_t before = m_clock.NowMs();
    EXPECT_EQ(m_player->Stop(), 0);
    // Measured on the simulated clock: a wait slept through in one piece would show up here as
    // about 3600000 ms.
    EXPECT_LE(m_clock.NowMs() - before, 1000u);
    EXPECT_TRUE(NoThreads());
}

TEST_F(ControlTest, LargeFramesWrapTheDataRingIntact)
{
    FakeFile big = Seconds(20);
    big.frameBytes = 1 << 20;  // some hundred frames fill the ring
    AddFile("a.avi", big);
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    ASSERT_TRUE(PlayToEnd());
    std::vector<Shown> shown = m_player->ShownFrames();
    // One frame from the open, 599 from playback, which goes on at frame 1, and one from the
    // rewind. Entry i therefore holds frame i, except for the last.
    ASSERT_EQ(shown.size(), 601u);
    for (size_t i = 1; i + 1 < shown.size(); ++i) {
        ASSERT_EQ(shown[i].index, static_cast<int32_t>(i));
        ASSERT_TRUE(shown[i].intact) << i;
    }
}

TEST_F(ControlTest, AFrameLargerThanTheRingAllowsComesWithoutData)
{
    FakeFile huge = Seconds(1);
    huge.frameBytes = 3 << 20;
    AddFile("a.avi", huge);
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    ASSERT_TRUE(PlayToEnd());
    std::vector<Shown> shown = m_player->ShownFrames();
    // A frame without data still counts as shown: 1 from the open, 29 from playback and 1 from the
    // rewind.
    EXPECT_EQ(shown.size(), 31u);
    // Shown with no data, rather than read past the end of the ring.
    EXPECT_TRUE(std::none_of(shown.begin() + 1, shown.end() - 1, [](const Shown& s) { return s.intact; }));
}

}  // namespace
}  // namespace zrtest
