// Play lists: gapless switches with their events, files that fail to open,
// loop ranges.
#include "TestPlayer.h"

namespace zrtest {
namespace {

class ListTest : public PlayerTest {
protected:
    ListTest()
    {
        for (const char* path : {"a.avi", "b.avi", "c.avi"})
            AddFile(path, Seconds(2));
    }
    // The events from the start of playback on, as (code, value) pairs.
    std::vector<std::pair<int, int32_t>> PlayEvents()
    {
        std::vector<std::pair<int, int32_t>> out;
        bool started = false;
        for (const Raised& e : m_player->Events()) {
            started = started || e.code == kPlayEventStarted;
            if (started && e.code != kPlayEventStarted)
                out.emplace_back(e.code, e.value);
        }
        return out;
    }
};

using Events = std::vector<std::pair<int, int32_t>>;

TEST_F(ListTest, FilesFollowOneAnotherWithoutAGap)
{
    m_player->SetFileList(List({"a.avi", "b.avi", "c.avi"}));
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    ASSERT_TRUE(PlayToEnd());

    const Events switchTo1 = {{kPlayEventLeaveFile, 0},
                              {kPlayEventClosed, 0},
                              {kPlayEventOpened, 0},
                              {kPlayEventLength, 60},
                              {kPlayEventListIndex, 1}};
    Events expected = switchTo1;
    for (const auto& e : switchTo1)
        expected.push_back(e.first == kPlayEventListIndex ? std::make_pair(e.first, 2) : e);
    expected.push_back({kPlayEventEnd, 0});
    expected.push_back({kPlayEventSeeked, 0});
    EXPECT_EQ(PlayEvents(), expected);

    // Every frame of every file, in order, each file's frames tagged with its list index.
    std::vector<Shown> shown = m_player->ShownFrames();
    shown.erase(shown.begin());  // the open's
    shown.pop_back();            // the rewind's
    ASSERT_EQ(shown.size(), 59u + 60u + 60u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int32_t expectedIndex = static_cast<int32_t>(i < 59 ? i + 1 : (i - 59) % 60);
        const int32_t expectedTag = i < 59 ? 0 : static_cast<int32_t>(1 + (i - 59) / 60);
        ASSERT_EQ(shown[i].index, expectedIndex) << i;
        ASSERT_EQ(shown[i].listTag, expectedTag) << i;
    }
    // The next file's first frame follows at once, and the whole list takes as
    // long as its frames (the clock follows the sound by a few milliseconds).
    EXPECT_LE(shown[59].atMs - shown[58].atMs, 34u);
    EXPECT_LE(shown[119].atMs - shown[118].atMs, 34u);
    const double span = static_cast<double>(shown.back().atMs - shown.front().atMs);
    EXPECT_NEAR(span, 178 * 33.333, 100);
    // The sound of each file is handed over once, in order.
    std::vector<int32_t> soundTags;
    for (const Sounded& s : m_player->SoundedPackets())
        soundTags.push_back(s.listTag);
    EXPECT_GE(soundTags.size(), 6u);
    EXPECT_TRUE(std::is_sorted(soundTags.begin(), soundTags.end()));
    EXPECT_EQ(m_player->ListIndex(), 2);
}

TEST_F(ListTest, AFileThatCannotOpenIsAnnouncedAndSkipped)
{
    m_player->SetFileList(List({"a.avi", "missing.avi", "c.avi"}));
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    ASSERT_TRUE(PlayToEnd());

    const Events expected = {{kPlayEventLength, 0},    {kPlayEventListIndex, 1}, {kPlayEventLeaveFile, 0},
                             {kPlayEventClosed, 0},    {kPlayEventOpened, 0},    {kPlayEventLength, 60},
                             {kPlayEventListIndex, 2}, {kPlayEventEnd, 0},       {kPlayEventSeeked, 0}};
    EXPECT_EQ(PlayEvents(), expected);
    std::vector<Shown> shown = m_player->ShownFrames();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return s.listTag == 2; }), 60);
}

TEST_F(ListTest, ALoopRangeOnTheLastTwoFilesPlaysThemInTurnUntilStopped)
{
    m_player->SetFileList(List({"a.avi", "b.avi", "c.avi"}));
    ASSERT_EQ(m_player->SetLoopRange(1, 2), 1);
    ASSERT_EQ(m_player->OpenListItem(1), 0);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(m_player->WaitEvent(kPlayEventListIndex, 5));
    EXPECT_EQ(m_player->Stop(), 0);
    EXPECT_FALSE(m_player->MainAlive() || m_player->ReaderAlive() || m_player->PrefetchAlive());

    std::vector<int32_t> indexes;
    for (const auto& [code, value] : PlayEvents())
        if (code == kPlayEventListIndex)
            indexes.push_back(value);
    indexes.resize(5);
    EXPECT_EQ(indexes, (std::vector<int32_t>{2, 1, 2, 1, 2}));
    const std::vector<int> codes = m_player->EventCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kPlayEventEnd), 0);
    EXPECT_EQ(codes.back(), kPlayEventSeeked);
    EXPECT_EQ(m_player->State(), kPlayStopped);
}

TEST_F(ListTest, WithoutALoopTheListEndsAfterItsLastFile)
{
    m_player->SetFileList(List({"a.avi", "b.avi", "c.avi"}));
    ASSERT_EQ(m_player->OpenListItem(2), 0);
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(PlayEvents(), (Events{{kPlayEventEnd, 0}, {kPlayEventSeeked, 0}}));
    EXPECT_EQ(m_dec1.Opens(), 0);  // nothing was prefetched
}

}  // namespace
}  // namespace zrtest
