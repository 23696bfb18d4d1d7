// Playback on the simulated clock: frames handed over at their time at every
// speed, frames skipped only by the reader's rules, sound only at normal speed.
#include <cmath>
#include "TestPlayer.h"

namespace zrtest {
namespace {

constexpr double kFrameMs = 33.333;

class PacingTest : public PlayerTest {
protected:
    // The frames shown by playback: without the one shown by the open and the
    // rewound first frame shown at the end.
    std::vector<Shown> Played()
    {
        std::vector<Shown> shown = m_player->ShownFrames();
        if (shown.size() < 2)
            return {};
        return {shown.begin() + 1, shown.end() - 1};
    }
    // The frames the reader got from the decoder, in order.
    static std::vector<int32_t> Delivered(FakeDecoder& decoder, int32_t frames)
    {
        std::vector<int32_t> out;
        for (const FakeRead& r : decoder.Reads())
            if (r.frameIndex + r.skip < frames)
                out.push_back(r.frameIndex + r.skip);
        return out;
    }
    static std::vector<int32_t> Indexes(const std::vector<Shown>& frames)
    {
        std::vector<int32_t> out;
        for (const Shown& s : frames)
            out.push_back(s.index);
        return out;
    }
};

class SpeedTest : public PacingTest, public testing::WithParamInterface<int32_t> {};

TEST_P(SpeedTest, FramesComeAtTheirTimeAndSoundOnlyAtNormalSpeed)
{
    const int32_t s = GetParam();
    const double f = speed::kFactor[s];
    AddFile("a.avi", Seconds(4));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->SetSpeed(s);
    ASSERT_TRUE(PlayToEnd());
    ASSERT_TRUE(m_player->WaitUntil([&] { return !m_player->MainAlive(); }));

    std::vector<Shown> played = Played();
    // Away from normal speed the first frame is shown before the speed applies.
    if (s != speed::kNormal && !played.empty())
        played.erase(played.begin());
    ASSERT_FALSE(played.empty());
    EXPECT_LE(WorstOffsetMs(played, f), static_cast<int64_t>(kFrameMs * f) + 2);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](const Shown& x) { return x.intact; }));

    // The main thread never had to skip: every frame the reader got was shown.
    // (The open read frame 0, playback goes on from frame 1, the rewind reads frame 0 again.)
    std::vector<int32_t> delivered = Delivered(m_dec0, 120);
    delivered.erase(delivered.begin(), delivered.begin() + (s != speed::kNormal ? 2 : 1));
    delivered.pop_back();
    EXPECT_EQ(Indexes(played), delivered);
    if (s <= speed::kNormal) {
        EXPECT_EQ(played.size(), s == speed::kNormal ? 119u : 118u);  // nothing skipped at all
        for (const FakeRead& r : m_dec0.Reads())
            EXPECT_EQ(r.skip, 0);
    }

    const std::vector<Sounded> sounded = m_player->SoundedPackets();
    if (s == speed::kNormal) {
        ASSERT_EQ(sounded.size(), 4u);
        const double startMs = static_cast<double>(played.front().atMs);
        for (size_t i = 0; i < sounded.size(); ++i) {
            EXPECT_EQ(sounded[i].timeNs, static_cast<int64_t>(i) * 1000000000);
            // Handed over ahead of its time, by at most 2.5 s.
            const double due = startMs + 1000.0 * static_cast<double>(i);
            EXPECT_LE(static_cast<double>(sounded[i].atMs), due + 1);
            EXPECT_GE(static_cast<double>(sounded[i].atMs), due - 2500);
        }
    } else {
        EXPECT_TRUE(sounded.empty());
    }

    // The end: event 6, then the rewind to the first frame; no resynchronising seek before it.
    const std::vector<int> codes = m_player->EventCodes();
    const auto end = std::find(codes.begin(), codes.end(), kPlayEventEnd);
    EXPECT_EQ(std::count(codes.begin(), end, kPlayEventSeeked), 0);
    EXPECT_EQ(codes.back(), kPlayEventSeeked);
    EXPECT_EQ(m_player->Events().back().value, 0);
    EXPECT_EQ(m_player->ShownFrames().back().index, 0);
    EXPECT_EQ(m_player->State(), kPlayStopped);
}

INSTANTIATE_TEST_SUITE_P(AllSpeeds, SpeedTest, testing::Range(0, 9));

TEST_F(PacingTest, AtTheFastestSpeedTheReaderReadsEveryFifthFrame)
{
    FakeFile slow = Seconds(40);
    slow.readCostMs = 10;  // a reader that cannot read 150 frames a second
    AddFile("long.avi", slow);
    ASSERT_EQ(m_player->OpenFile("long.avi"), 0);
    m_player->SetSpeed(8);
    ASSERT_TRUE(PlayToEnd());

    const std::vector<FakeRead> reads = m_dec0.Reads();
    // Once the stride is on, every read skips at least four frames.
    const auto strided = std::find_if(reads.begin(), reads.end(), [](const FakeRead& r) { return r.skip >= 4; });
    ASSERT_NE(strided, reads.end());
    for (auto it = strided; it != reads.end() - 1; ++it)  // the last read is the rewind's
        EXPECT_GE(it->skip, 4) << "read " << (it - reads.begin());
    // The reader lagged until the stride was on; from then on each frame comes
    // no later than one frame period after its time, and no earlier than the
    // time of the frame before it (the main thread sleeps half of each lead).
    std::vector<Shown> played = Played();
    played.erase(played.begin());
    const int64_t base = static_cast<int64_t>(played.front().atMs) - played.front().timeNs / 5000000;
    const int64_t periodMs = static_cast<int64_t>(kFrameMs * 0.2);
    for (size_t i = 1; i < played.size(); ++i) {
        if (played[i].index < 300)
            continue;
        const int64_t offset = static_cast<int64_t>(played[i].atMs) - (base + played[i].timeNs / 5000000);
        const int64_t gapMs = (played[i].timeNs - played[i - 1].timeNs) / 5000000;
        EXPECT_LE(offset, periodMs + 2) << "frame " << played[i].index;
        EXPECT_GE(offset, -gapMs - 2) << "frame " << played[i].index;
    }
    EXPECT_LT(played.size(), 1200u / 3);
    EXPECT_TRUE(m_player->SoundedPackets().empty());
}

// A reader that keeps up waits for room in the ring; that must not be taken for
// a slow one. Over a long recording at a fast speed it skips only its stride.
class FastSpeedTest : public PacingTest, public testing::WithParamInterface<int32_t> {};

TEST_P(FastSpeedTest, AReaderThatKeepsUpSkipsOnlyItsStride)
{
    const int32_t s = GetParam();
    const int32_t stride = static_cast<int32_t>(1.0 / speed::kFactor[s]) - 1;
    AddFile("long.avi", Seconds(200));
    ASSERT_EQ(m_player->OpenFile("long.avi"), 0);
    m_player->SetSpeed(s);
    ASSERT_TRUE(PlayToEnd());

    std::vector<FakeRead> reads = m_dec0.Reads();
    reads.erase(reads.begin());  // the open's
    reads.pop_back();            // the rewind's
    // Before the stride is on the reader reads every frame, then every stride + 1st.
    const auto dropping =
        std::count_if(reads.begin(), reads.end(), [&](const FakeRead& r) { return r.skip != 0 && r.skip != stride; });
    EXPECT_EQ(dropping, 0);
    std::vector<Shown> played = Played();
    std::vector<int32_t> delivered = Delivered(m_dec0, 6000);
    delivered.erase(delivered.begin(), delivered.begin() + 2);
    delivered.pop_back();
    played.erase(played.begin());
    EXPECT_EQ(Indexes(played), delivered);  // the main thread skipped nothing either
}

INSTANTIATE_TEST_SUITE_P(FastSpeeds, FastSpeedTest, testing::Range(5, 9));

// One frame takes long to show, as when the main thread waited for a processor.
// The main thread skips a frame only when the one after it is due, and at a fast
// speed late by a frame of the recording: a short wait costs no frame, a long
// one is caught up with by skipping, and either way the frames come back to their time.
struct Hiccup {
    int32_t speed;
    int32_t from;  // the first frame at or past this index is slow
    uint32_t ms;
    bool skips;
};

class HiccupTest : public PacingTest, public testing::WithParamInterface<Hiccup> {};

TEST_P(HiccupTest, OnlyAFrameWhoseNextOneIsDueIsSkipped)
{
    const Hiccup h = GetParam();
    const double f = speed::kFactor[h.speed];
    AddFile("a.avi", Seconds(20));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->SetSpeed(h.speed);
    m_player->slowMs = h.ms;
    m_player->slowFrom = h.from;
    ASSERT_TRUE(PlayToEnd());

    std::vector<Shown> played = Played();
    played.erase(played.begin());  // shown before the clock starts at a fast speed
    std::vector<int32_t> delivered = Delivered(m_dec0, 600);
    delivered.erase(delivered.begin(), delivered.begin() + 2);
    delivered.pop_back();
    ASSERT_EQ(m_player->slowFrom, -1) << "the slow frame came";
    if (h.skips)
        EXPECT_LT(played.size(), delivered.size());
    else
        EXPECT_EQ(Indexes(played), delivered);
    // Back at their time well before the end: the last second of frames.
    const auto tail = played.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(played.size(), 30 / f / 5));
    const double base = static_cast<double>(played.front().atMs) - static_cast<double>(played.front().timeNs) * f / 1e6;
    for (auto it = tail; it != played.end(); ++it) {
        const double due = base + static_cast<double>(it->timeNs) * f / 1e6;
        EXPECT_LE(static_cast<double>(it->atMs), due + kFrameMs * f + 2) << "frame " << it->index;
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, HiccupTest,
                         testing::Values(Hiccup{speed::kNormal, 60, 95, false}, Hiccup{speed::kNormal, 60, 400, true},
                                         Hiccup{8, 300, 25, false}, Hiccup{8, 300, 400, true}));

TEST_F(PacingTest, ReturningToNormalSpeedRestartsTheReaderAtTheShownFrame)
{
    AddFile("a.avi", Seconds(10));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->SetSpeed(7);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(m_player->WaitUntil([&] { return m_player->ShownFrames().size() > 60; }));
    const size_t before = m_player->SoundedPackets().size();
    m_player->SetSpeed(4);
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(before, 0u);
    const std::vector<Raised> events = m_player->Events();
    const auto normal = std::find_if(events.begin(), events.end(), [](const Raised& e) {
        return e.code == kPlayEventSpeed && e.value == speed::kNormal;
    });
    ASSERT_NE(normal, events.end());
    // Sound resumes, from the second the player went back to.
    const std::vector<Sounded> sounded = m_player->SoundedPackets();
    ASSERT_FALSE(sounded.empty());
    EXPECT_GE(sounded.front().atMs, normal->atMs);
    // The first frame shown after the restart is the first of the second being shown.
    const std::vector<Shown> shown = m_player->ShownFrames();
    const auto after = std::find_if(shown.begin(), shown.end(), [&](const Shown& x) { return x.atMs > normal->atMs; });
    ASSERT_NE(after, shown.end());
    const int32_t lastBefore = std::prev(after)->index;
    EXPECT_EQ(after->index, lastBefore / 30 * 30);
    EXPECT_EQ(sounded.front().timeNs, int64_t{lastBefore / 30} * 1000000000);
}

TEST_F(PacingTest, SoundReadBeforeASlowSpeedIsDroppedUnheard)
{
    AddFile("a.avi", Seconds(10));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(m_player->WaitUntil([&] { return m_player->SoundedPackets().size() >= 2; }));
    m_player->SetSpeed(1);
    ASSERT_TRUE(m_player->WaitEvent(kPlayEventSpeed));
    ASSERT_TRUE(m_player->WaitUntil([&] { return m_player->ShownFrames().size() > 200; }));
    ASSERT_EQ(m_player->Stop(), 0);

    const std::vector<Raised> events = m_player->Events();
    const auto slow =
        std::find_if(events.begin(), events.end(), [](const Raised& e) { return e.code == kPlayEventSpeed; });
    ASSERT_NE(slow, events.end());
    for (const Sounded& s : m_player->SoundedPackets())
        EXPECT_LT(s.seq, slow->seq) << "sounded at " << s.timeNs;
}

TEST_F(PacingTest, SoundFarAheadOfThePacketsMovesTheClockAndResynchronises)
{
    TraceLog traces;
    AddFile("a.avi", Seconds(6));
    ASSERT_EQ(m_player->OpenFile("a.avi"), 0);
    m_player->extraLatencyMs = 400;
    m_player->extraLatencyPackets = 1;
    ASSERT_TRUE(PlayToEnd());

    const std::vector<Raised> events = m_player->Events();
    const auto seek =
        std::find_if(events.begin(), events.end(), [](const Raised& e) { return e.code == kPlayEventSeeked; });
    ASSERT_NE(seek, events.end());
    EXPECT_EQ(seek->value, 0);  // the last frame taken lies in the first second
    // 400 ms plus the little the first packet was late by when it went out.
    EXPECT_TRUE(traces.Contains("Audio drift ~~~~~~~~ 433 , latency 400 , a_delay -33 , sync a/v"));
    // Playback goes on to the end from there, on time again.
    const std::vector<Shown> shown = m_player->ShownFrames();
    const auto resumed = std::find_if(shown.begin(), shown.end(), [&](const Shown& x) { return x.atMs > seek->atMs; });
    ASSERT_NE(resumed, shown.end());
    const std::vector<Shown> rest(resumed, shown.end() - 1);

    EXPECT_EQ(rest.back().index, 179);
    EXPECT_LE(WorstOffsetMs(rest, 1.0), static_cast<int64_t>(kFrameMs) + 2);
}

}  // namespace
}  // namespace zrtest
