// The media player playing recordings on the simulated clock through channel
// 1's real video output over a fake window and a counting null sound device:
// frames, sound and the owner-window messages with their payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>

#include "MediaTestSupport.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/OwnerMessages.h"
#include "playback/CAudioOut.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/ZRAVICodecInstance.h"
#include "storage/QDiskSystem.h"
#include "support/SimClock.h"
#include "support/TestCard.h"

namespace zrtest {
namespace {

using platform::OwnerEvent;

// Runs one player against a fake host while the simulated clock asks Alive how many threads take
// part in its time. The host, the audio output and the clock are declared before the player, so
// they are built earlier and destroyed later than it. Tests start playback, call WaitForEnd and
// then examine what the host recorded.
class MediaPlayTest : public testing::Test {
protected:
    MediaPlayTest()
    {
        // The device belongs to whoever called the factory; m_sound only watches it and is null
        // until a device has been made. The lambda captures this fixture, which is why the
        // destructor removes the factory again.
        platform::SetSoundDeviceFactory([this] {
            auto device = std::make_unique<CountingSoundDevice>();
            m_sound = device.get();
            return device;
        });
        m_player = std::make_unique<MediaPlayCtrl>(&m_host, &m_audio);
        // Published only once the player is fully built, since Alive looks at it through this
        // pointer.
        m_live = m_player.get();
    }
    ~MediaPlayTest() override
    {
        DestroyPlayer();
        platform::SetSoundDeviceFactory({});
    }
    // Does nothing the second time, so a test may end the player early and the destructor can
    // still call it.
    void DestroyPlayer()
    {
        if (!m_player)
            return;
        m_player->DetachDecoders();  // every thread ended: the clock stops counting on it
        // Cleared before the player goes, so that Alive no longer counts its threads.
        m_live = nullptr;
        m_player.reset();
    }
    int Alive()
    {
        // Loaded once, so the null check and the three thread flags refer to the same player.
        MediaPlayCtrl* p = m_live.load();
        // The card's watchdog takes part too: while it reads the card, a player
        // thread waiting for the card must not see time run on.
        const int watchdog = m_countWatchdog && theQDiskSystem.KorThread<QDiskSystem>::m_alive ? 1 : 0;
        return watchdog + (p ? int{p->MainAlive()} + int{p->ReaderAlive()} + int{p->PrefetchAlive()} : 0);
    }
    bool WaitForEnd()
    {
        // The end message comes before the player has come to rest, so the main thread is waited
        // for as well. That second wait is at most 12000 steps of 10 ms, two minutes of real time.
        if (!m_host.sink.WaitFor(WM_PLAY_END, 1, std::chrono::seconds(120)))
            return false;
        for (int i = 0; i < 12000 && m_player->MainAlive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !m_player->MainAlive();
    }
    std::vector<OwnerEvent> Of(uint32_t message)
    {
        std::vector<OwnerEvent> out;
        for (auto& e : m_host.sink.Entries())
            if (e.event.message == message)
                out.push_back(e.event);
        return out;
    }
    // Position of the first message `message` (with `lParam` when given) among all.
    long IndexOf(uint32_t message, std::optional<intptr_t> lParam = {})
    {
        // Searches one copy of the log, so the position is consistent within a call; -1 means
        // there was no such message.
        const auto entries = m_host.sink.Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].event.message == message && (!lParam || entries[i].event.lParam == *lParam))
                return long(i);
        return -1;
    }
    static _GpsValEntry GpsOf(const OwnerEvent& e)
    {
        _GpsValEntry g{};
        EXPECT_EQ(e.payload.size(), sizeof g);
        // The copy is limited to the shorter size, so a payload of the wrong length fails the
        // check above without being read past its end.
        std::memcpy(&g, e.payload.data(), std::min(e.payload.size(), sizeof g));
        return g;
    }

    FakeMediaHost m_host;
    CountingSoundDevice* m_sound = nullptr;
    CAudioOut m_audio;
    SimClock m_clock{[this] { return Alive(); }};
    ScopedSimClock m_installed{m_clock};
    std::unique_ptr<MediaPlayCtrl> m_player;
    std::atomic<MediaPlayCtrl*> m_live{nullptr};
    std::atomic<bool> m_countWatchdog{false};
    std::string m_dir = FreshFolder("media_play");
};

// Frame numbers as drawn, with repeats of the same frame folded.
std::vector<uint32_t> FrameNumbers(const std::vector<DrawnFrame>& drawn)
{
    std::vector<uint32_t> out;
    // Only neighbours are folded: 0, 0, 1, 0 becomes 0, 1, 0, so a return to the first frame stays
    // visible.
    for (const DrawnFrame& d : drawn)
        if (out.empty() || out.back() != d.frameNo)
            out.push_back(d.frameNo);
    return out;
}

// The upper end is left out: Range(0, 60) gives 0 to 59.
std::vector<uint32_t> Range(uint32_t from, uint32_t to)
{
    std::vector<uint32_t> out;
    for (uint32_t n = from; n < to; ++n)
        out.push_back(n);
    return out;
}

DiskRecording WithSideData()
{
    DiskRecording a;
    a.seconds = 2;
    a.time = {24, 5, 17, 8, 0, 0};
    // A fix at frame 0 and its loss at frame 30, so a change falls in the middle of the recording.
    a.gps = {FixRecord(0, 5230, 1234, 1322, 5678), FixRecord(30, 0, 0, 0, 0, 'V')};
    a.gsensor = {{0, 900, -900, 100}, {15, 10, -20, 30}, {29, -5, 5, 1000}};
    // The size comes first, then the gains for x, y and z: x is doubled, y is unchanged and z is
    // multiplied by 1.15.
    a.gsHeader = {24, 20, 0, 3};
    return a;
}

TEST_F(MediaPlayTest, AListPlaysThroughWithSideDataAndMessagesInOrder)
{
    WriteDiskRecording(m_dir + "/a.avi", WithSideData());
    DiskRecording b;
    b.seconds = 2;
    // Starts just as the first recording's two seconds are over, which gives the list its order in
    // time.
    b.time = {24, 5, 17, 8, 0, 2};
    WriteDiskRecording(m_dir + "/b.avi", b);
    ASSERT_EQ(m_player->LoadFileList(m_dir.c_str()), 2);
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(WaitForEnd());

    // Frames: every one of both files, in order, at its time, stamped with the wall clock.
    const std::vector<DrawnFrame> drawn = m_host.Drawn();
    std::vector<uint32_t> want = Range(0, 60);
    const std::vector<uint32_t> second = Range(0, 60);
    want.insert(want.end(), second.begin(), second.end());
    want.push_back(0);  // at the end the player rests on the first frame
    EXPECT_EQ(FrameNumbers(drawn), want);
    const int64_t startA = ZrTimeToTime({24, 5, 17, 8, 0, 0});
    ASSERT_GE(drawn.size(), 120u);
    // 60 frames from each file and the final first frame, with no frame drawn twice.
    ASSERT_EQ(drawn.size(), 121u);
    // The first draw serves neither as a reference nor as a sample; times are measured from the
    // second.
    for (size_t i = 1; i < 120; ++i) {
        // Durations are cut to whole nanoseconds, so frame 30 lies at 999999990 ns and still
        // carries the second before; frame 31 is the first with the next one.
        const int64_t fileStart = i < 60 ? startA : startA + 2;
        // Whole seconds of the frame's time stamp (frame durations are whole nanoseconds).
        EXPECT_EQ(drawn[i].ftime, fileStart + drawn[i].frameNo * int64_t{33333333} / 1000000000) << i;
        EXPECT_EQ(drawn[i].fspeed, 1);
        // The count runs on across both files: draw 61 is due 2000 ms after draw 1, so the switch
        // to the second file must also fit into the 40 ms allowed.
        const double dueMs = double(i - 1) * 1000.0 / 30.0;
        EXPECT_NEAR(double(drawn[i].atMs - drawn[1].atMs), dueMs, 40.0) << "frame " << i;
    }
    EXPECT_GT(m_sound->locks.load(), 2) << "sound at normal speed";

    // G-sensor: header and scaled samples of a; nothing for b; payloads kept as they were sent.
    const auto infos = Of(WM_GSENSOR_INFO);
    ASSERT_EQ(infos.size(), 3u) << "a opened, a closed, b opened";
    const GSensorHeader wantHeader{24, 20, 0, 3};
    EXPECT_EQ(infos[0].payload, OwnerEvent::Copy(&wantHeader));
    const GSensorHeader none{0, 20, 0, 3};
    EXPECT_EQ(infos[1].payload, OwnerEvent::Copy(&none)) << "closing only clears the size";
    const GSensorHeader empty{};
    EXPECT_EQ(infos[2].payload, OwnerEvent::Copy(&empty));
    const auto data = Of(WM_GSENSOR_DATA);
    // Only the first recording has samples; opening the second sends an empty header and no data
    // message.
    ASSERT_EQ(data.size(), 1u);
    // With gains 20, 0 and 3, the x of 900 doubles and is cut to 1024, z goes from 30 to 34.5 and
    // is truncated to 34, and 1000 becomes 1150 and is cut as well.
    const GSensorSample scaled[] = {{0, 1024, -900, 114}, {15, 20, -20, 34}, {29, -10, 5, 1024}};
    EXPECT_EQ(data[0].payload, OwnerEvent::Copy(scaled, 3));

    // GPS: a's fix at frame 0, its loss at 30; b has no track, so every frame reports no fix.
    const auto gps = Of(WM_GPS_DATA);
    // Two from the first recording and one for each of the second's 60 frames.
    ASSERT_GE(gps.size(), 62u);
    const _GpsValEntry first = GpsOf(gps[0]);
    EXPECT_EQ(first.index, 0u);
    EXPECT_EQ(first.valid, 1);
    EXPECT_NEAR(double(first.latitude), 52 + 30.1234 / 60, 1e-9);
    const _GpsValEntry lost = GpsOf(gps[1]);
    EXPECT_EQ(lost.index, 30u) << "frames before the second value stay quiet";
    EXPECT_EQ(lost.valid, 0);

    // Order: a's open, its length, its frames, the switch to b, the end last.
    const long length = IndexOf(WM_PLAY_LENGTH, 60);
    EXPECT_LT(IndexOf(WM_GSENSOR_DATA), length);
    EXPECT_LT(length, IndexOf(WM_PLAY_LENGTH_APPLY));
    EXPECT_LT(IndexOf(WM_PLAY_LENGTH_APPLY), IndexOf(WM_PLAY_POSITION, 0));
    EXPECT_LT(IndexOf(WM_PLAY_POSITION, 0), IndexOf(WM_GPS_DATA));
    const auto next = Of(WM_PLAY_NEXT);
    ASSERT_EQ(next.size(), 1u);
    // The message carries the list index of the recording switched to.
    EXPECT_EQ(next[0].lParam, 1);
    EXPECT_GT(IndexOf(WM_PLAY_NEXT), IndexOf(WM_GPS_DATA) + 1);
    EXPECT_EQ(Of(WM_PLAY_LENGTH).size(), 2u);
    EXPECT_EQ(Of(WM_PLAY_END).size(), 1u);
    // Only the first frame, shown again as the player comes to rest, follows the end.
    const auto entries = m_host.sink.Entries();
    for (size_t i = size_t(IndexOf(WM_PLAY_END)) + 1; i < entries.size(); ++i)
        EXPECT_TRUE(entries[i].event.message == WM_GPS_DATA || entries[i].event.message == WM_PLAY_POSITION)
            << entries[i].event.message;
    // Cast to the base class before taking the number, because a base part can have another
    // address than the whole object.
    EXPECT_EQ(Of(WM_PLAY_END)[0].wParam, reinterpret_cast<uintptr_t>(static_cast<VideoChannelOwner*>(&m_host)));
    // Resting on the first frame stays within the last recording and does not go back to the start
    // of the list.
    EXPECT_EQ(m_player->StartTime(), startA + 2);
}

TEST_F(MediaPlayTest, FastSpeedShowsFramesWithItsLabelAndNoSound)
{
    DiskRecording a = WithSideData();
    a.seconds = 4;
    WriteDiskRecording(m_dir + "/a.avi", a);
    ASSERT_EQ(m_player->LoadFile((m_dir + "/a.avi").c_str()), 1);
    // The label on the frames comes from the host, not from the value given to SetSpeed, so the
    // two differ here to tell them apart.
    m_host.SetDisplaySpeed(5);
    m_player->SetSpeed(8);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(WaitForEnd());
    const std::vector<DrawnFrame> drawn = m_host.Drawn();
    ASSERT_GT(drawn.size(), 2u);
    EXPECT_EQ(drawn.back().fspeed, 5);
    // Four seconds at that rate take about 800 ms; the limit leaves room for delays but is far
    // below normal speed.
    EXPECT_LT(drawn.back().atMs - drawn.front().atMs, 1500u) << "four seconds at five times the speed";
    EXPECT_EQ(m_sound->locks.load(), 0);
}

TEST_F(MediaPlayTest, SeekPostsThePositionAndCarriesTheFixToTheNextFrame)
{
    DiskRecording a = WithSideData();
    a.seconds = 3;
    // The second fix lies exactly on the frame the seek should reach.
    a.gps = {FixRecord(0, 5230, 0, 1322, 0), FixRecord(60, 4810, 0, 1130, 0)};
    WriteDiskRecording(m_dir + "/a.avi", a);
    ASSERT_EQ(m_player->LoadFile((m_dir + "/a.avi").c_str()), 1);
    // Drops the messages from loading, so that the counts below belong to the seek alone.
    m_host.sink.Clear();
    const int reached = m_player->Seek(75);
    // At 30 frames a second, 75 / 30 * 30 is 60.
    ASSERT_EQ(reached, 60) << "a seek lands on its second's first frame";
    const auto positions = Of(WM_PLAY_POSITION);
    ASSERT_EQ(positions.size(), 2u) << "the seek's, then the shown frame's";
    EXPECT_EQ(positions[0].lParam, 60);
    EXPECT_EQ(positions[1].lParam, 60);
    const auto gps = Of(WM_GPS_DATA);
    ASSERT_FALSE(gps.empty());
    const _GpsValEntry shown = GpsOf(gps.back());
    EXPECT_EQ(shown.index, 60u);
    EXPECT_EQ(shown.valid, 1);
    EXPECT_NEAR(double(shown.latitude), 48 + 10.0 / 60, 1e-9);
}

// ---- a two-camera recording from a card

TEST_F(MediaPlayTest, ACardRecordingPlaysFromItsSlot)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    zrcam::RecordingPlan plan;
    plan.width = 1280;
    plan.height = 480;
    plan.twoCameras = true;
    plan.seconds = 2;
    plan.gains[0] = 20;
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    ASSERT_EQ(zrcam::WriteRecording(card.ImagePath(), zrfs::SlotStart(card.Volume(), 1), layout), 0);
    // Switched on before the card is opened, so the watchdog is counted as soon as it is alive.
    m_countWatchdog = true;
    ASSERT_EQ(theQDiskSystem.Init(card.Letter()), QDiskSystem::kOpened);
    // Set before the list is loaded, which then comes from the card and needs no folder.
    m_player->SetSourceType(kSourceCard);
    ASSERT_EQ(m_player->LoadFileList(nullptr), 1);
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    ASSERT_EQ(m_player->Play(), 0);
    ASSERT_TRUE(WaitForEnd());

    std::vector<uint32_t> want = Range(0, 60);
    want.push_back(0);  // at the end the player rests on the first frame
    EXPECT_EQ(FrameNumbers(m_host.Drawn()), want);
    EXPECT_EQ(m_host.window.shown.empty(), false);
    EXPECT_EQ(m_audio.BlockSize(), 16160u * 2) << "the recording's own rate";
    const auto gps = Of(WM_GPS_DATA);
    ASSERT_FALSE(gps.empty());
    EXPECT_EQ(GpsOf(gps[0]).valid, 1);
    EXPECT_NEAR(double(GpsOf(gps[0]).latitude), plan.latitude, 1e-3);
    const auto data = Of(WM_GSENSOR_DATA);
    ASSERT_EQ(data.size(), 1u);
    ASSERT_EQ(data[0].payload.size(), layout.gsensor.size() * sizeof(GSensorSample));
    GSensorSample firstSample{};
    std::memcpy(&firstSample, data[0].payload.data(), sizeof firstSample);
    const uint8_t gains[3] = {plan.gains[0], plan.gains[1], plan.gains[2]};
    // The expected value is computed from the raw sample that went into the slot, with the plan's
    // own gains, so this checks the way through the card and not the scaling rule.
    const GSensorSample wantSample = ScaleGSensorSample(layout.gsensor[0], gains);
    EXPECT_EQ(OwnerEvent::Copy(&firstSample), OwnerEvent::Copy(&wantSample));
    EXPECT_EQ(Of(WM_PLAY_END).size(), 1u);
    // The player goes first because its decoders read from the card; the watchdog is counted until
    // the card is closed.
    DestroyPlayer();
    theQDiskSystem.CloseAll();
    m_countWatchdog = false;
}

// ---- side data of other recordings, from two threads at once

TEST_F(MediaPlayTest, SideDataServeAKmlJobAndTheMapAtOnce)
{
    for (int i = 0; i < 3; ++i) {
        DiskRecording r = WithSideData();
        r.time.second = uint8_t(i * 2);
        // Recording i gets i + 1 records: the first is cut to one, the second keeps its two and
        // the third gains one. Each file can thus be told by its size.
        r.gps.resize(size_t(i + 1), FixRecord(uint16_t(i), 5000, uint16_t(i), 800, 0));
        WriteDiskRecording(m_dir + "/r" + std::to_string(i) + ".avi", r);
    }
    ASSERT_EQ(m_player->LoadFileList(m_dir.c_str()), 3);
    EXPECT_EQ(m_player->OpenSideData(3), nullptr);

    // Atomic because both threads add to it; the result is checked only after the join.
    std::atomic<int> wrong{0};
    std::thread kml([&] {
        for (int round = 0; round < 20; ++round) {
            ZRAVICodecInstance* side = nullptr;
            for (int i = 0; i < 3; ++i) {
                side = m_player->OpenSideData(i);
                uint32_t size = 0;
                GpsRecord* gps = side ? side->ReadGpsData(&size) : nullptr;
                // A failed open leaves size at 0, which is counted as wrong too.
                wrong += size != uint32_t(i + 1) * sizeof(GpsRecord);
                if (side)
                    side->FreeData(gps);
            }
            m_player->CloseSideData(side);
        }
    });
    for (int round = 0; round < 20; ++round)
        wrong += m_player->GetGroupGps(0, 3).size() != 6u;
    kml.join();
    EXPECT_EQ(wrong.load(), 0);
    // Asks for five recordings from index 1, but only two exist there, with 2 + 3 records.
    const std::vector<_GpsValEntry> two = m_player->GetGroupGps(1, 5);
    EXPECT_EQ(two.size(), 5u) << "recordings past the end are skipped";

    // A player without a host and without a list answers with nothing instead of failing.
    MediaPlayCtrl unowned(nullptr, &m_audio);
    EXPECT_TRUE(unowned.GetGroupGps(0, 3).empty());
}

}  // namespace
}  // namespace zrtest
