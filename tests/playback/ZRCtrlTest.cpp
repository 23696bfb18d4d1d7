// The output controller: channels, source addresses, settings, owner messages
// and the trace file.
#include "playback/ZRCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Trace.h"
#include "platform/TraceFilePath.h"
#include "platform/VirtualClock.h"
#include "platform/OwnerMessages.h"
#include "playback/CABuffer2.h"
#include "playback/CFpsCtrl.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"
#include "support/FakeVideoWindow.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"

namespace {

// googletest builds a new fixture object for each test, so each one starts with its own clock at
// 0, while SetUpTestSuite runs once before the first of them.
class ZRCtrlTest : public testing::Test {
protected:
    // The state folder must be in place before a controller is made, because constructing the
    // first one opens the trace file there.
    static void SetUpTestSuite() { zrtest::PrivateStateHome(); }

    // The controller's 100 ms pauses pass at once.
    platform::VirtualClock m_clock{0, true};
    // Declared after m_clock because it refers to it: it is built second and destroyed first, so
    // the installed clock outlives its installation.
    platform::ScopedClock m_scoped{m_clock};
};

// A file that can't be opened gives an empty string, so a missing trace file shows up as a failed
// comparison in the caller.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ZRCtrlTest, StartsWithTheFixedSettings)
{
    ZRCtrl ctrl;
    // -1 is the state before a source was ever opened or closed; OpenSource and CloseSource both
    // leave 0, as the next tests show.
    EXPECT_EQ(ctrl.PlayState(), -1);
    EXPECT_EQ(ctrl.DisplaySpeed(), 1);
    EXPECT_EQ(ctrl.SpeedFontSize(), 168);
    EXPECT_EQ(ctrl.screen_sized_surface, 1);
    EXPECT_FLOAT_EQ(ctrl.PacerRate(), 30.0f);
    EXPECT_EQ(ctrl.KeepAspect(), 0);
    EXPECT_EQ(ctrl.ActiveJobSource(), nullptr);
    EXPECT_STREQ(ctrl.SourceTail(), "");
    EXPECT_EQ(ctrl.OwnerWindow(), nullptr);
}

TEST_F(ZRCtrlTest, SourceAddressesParse)
{
    const std::string longTail(ZRCtrl::kTailSize, '7');
    struct Case {
        const char* text;
        int32_t flag;
        std::string tail;
    } cases[] = {
        {"  car2://1 \t", 1, "1"},
        {"CAR2://1", 1, "1"},
        {"car2://12", 1, "12"},
        {"D:\\rec\\a.avi", 0, "\\rec\\a.avi"},
        {"file:///home/a.avi", 0, "/home/a.avi"},
        {"car2://", 0, ""},    // no device number
        {"car2://1x", 0, ""},  // not a device number
        {"car3://1", 0, "1"},
        {"", 0, ""},
        {nullptr, 0, ""},
        {"D", 0, ""},  // shorter than a drive prefix
        {"://", 0, ""},
    };
    ZRCtrl ctrl;
    for (const Case& c : cases) {
        EXPECT_EQ(ctrl.OpenSource(c.text), c.flag) << (c.text ? c.text : "(null)");
        EXPECT_EQ(ctrl.IsCardSource(), c.flag == 1);
        EXPECT_EQ(ctrl.SourceTail(), c.tail) << (c.text ? c.text : "(null)");
        EXPECT_EQ(ctrl.PlayState(), 0);
    }
    // The stored address is the trimmed one, and the drive digit is the character '1', not the
    // number 1.
    EXPECT_EQ(ctrl.OpenSource(" car2://1 "), 1);
    EXPECT_EQ(ctrl.SourceAddress(), "car2://1");
    EXPECT_EQ(ctrl.SourceDriveDigit(), '1');
}

TEST_F(ZRCtrlTest, OverlongTailsAreRefusedWithoutOverflow)
{
    ZRCtrl ctrl;
    // The longest tail that is accepted has kTailSize - 1 characters; the loop below adds one more
    // digit and expects a refusal.
    const std::string fits(ZRCtrl::kTailSize - 1, '7');
    EXPECT_EQ(ctrl.OpenSource(("car2://" + fits).c_str()), 1);
    EXPECT_EQ(std::string(ctrl.SourceTail()), fits);
    // An overlong tail is refused whole, not cut to size. The accepted tail from above is still
    // stored when the loop begins, so the empty result also shows that a refusal clears it.
    for (const std::string& text : {"car2://" + fits + "7", "D:" + std::string(5000, 'x')}) {
        EXPECT_EQ(ctrl.OpenSource(text.c_str()), 0);
        EXPECT_STREQ(ctrl.SourceTail(), "");
        EXPECT_FALSE(ctrl.IsCardSource());
    }
    // OpenSource has left the state at 0, so it is moved to 1 first; otherwise the check after
    // CloseSource would prove nothing.
    ctrl.SetPlayState(1);
    ctrl.CloseSource();
    EXPECT_EQ(ctrl.PlayState(), 0);
}

TEST_F(ZRCtrlTest, CreateChannelsBuildsBothChannelsOnce)
{
    // The windows are declared before the controller so that they are destroyed after it, since
    // the controller is handed their addresses.
    FakeVideoWindow window1, window2;
    ZRCtrl ctrl;
    // The windows have to be set before CreateChannels: with them HasOutput is true, and without
    // them the channels are built but have no output, as the next test shows.
    ctrl.SetVideoWindows(&window1, &window2);
    ASSERT_TRUE(ctrl.CreateChannels());
    for (int i = 0; i < ZRCtrl::kChannels; ++i) {
        ASSERT_NE(ctrl.FramePacer(i), nullptr);
        // The interval is in milliseconds and matches the starting pacer rate: 1000 / 30 is about
        // 33.3 ms per frame.
        EXPECT_DOUBLE_EQ(ctrl.FramePacer(i)->Interval(), 1000.0 / 30.0);
        ASSERT_NE(ctrl.VideoQueue(i), nullptr);
        EXPECT_EQ(ctrl.VideoQueue(i)->DataSize(), 3145728);
        EXPECT_EQ(ctrl.VideoQueue(i)->GetReserve(), 262144);
        EXPECT_EQ(ctrl.VideoQueue(i)->IsSync(), 1);
        ASSERT_NE(ctrl.AudioQueue(i), nullptr);
        EXPECT_EQ(ctrl.AudioQueue(i)->DataSize(), 441000);
        ASSERT_NE(ctrl.VideoOutput(i), nullptr);
        EXPECT_EQ(ctrl.VideoOutput(i)->owner, &ctrl);
        EXPECT_EQ(ctrl.VideoOutput(i)->queue, ctrl.VideoQueue(i));
        EXPECT_TRUE(ctrl.VideoOutput(i)->HasOutput());
        ASSERT_NE(ctrl.AudioOutput(i), nullptr);
    }
    EXPECT_EQ(ctrl.channel1_video_queue, ctrl.VideoQueue(0));
    // Pointers from the first call are kept so that the second can be told apart from a rebuild:
    // it must answer true and leave the same objects in place, because the outputs hold pointers
    // to their queues.
    CVideoCtx* video = ctrl.VideoOutput(0);
    CVBuffer2* queue = ctrl.VideoQueue(1);
    EXPECT_TRUE(ctrl.CreateChannels());
    EXPECT_EQ(ctrl.VideoOutput(0), video);
    EXPECT_EQ(ctrl.VideoQueue(1), queue);
    ctrl.RepaintAll();
    ctrl.SetChannelMode(2);
    EXPECT_EQ(ctrl.ChannelMode(), 2);
}

TEST_F(ZRCtrlTest, ChannelsWithoutWindowsHaveNoOutputButTheirQueues)
{
    ZRCtrl ctrl;
    ASSERT_TRUE(ctrl.CreateChannels());
    EXPECT_FALSE(ctrl.VideoOutput(0)->HasOutput());
    EXPECT_EQ(ctrl.VideoOutput(1)->queue, ctrl.VideoQueue(1));
    ctrl.RepaintAll();
    // Only channel 0 is reset: both its queues go to running, while the video queue of channel 1
    // stays stopped as it was created.
    ctrl.ResetFirstChannelQueues();
    EXPECT_EQ(ctrl.VideoQueue(0)->State(), CBuffer2::kRunning);
    EXPECT_EQ(ctrl.AudioQueue(0)->State(), CBuffer2::kRunning);
    EXPECT_EQ(ctrl.VideoQueue(1)->State(), CBuffer2::kStopped);
}

TEST_F(ZRCtrlTest, MessagesCarryTheControllerAsWParam)
{
    ZRCtrl ctrl;
    zrtest::RecordingOwnerSink sink;
    // 42 differs from the 0 that SendToOwner answers without an owner, so the check below proves
    // that the sink's own answer is passed back.
    sink.sendAnswer = 42;
    ctrl.SetOwner(&sink);
    // The controller's address travels in wParam of every message, whichever path it was sent on,
    // so an owner can tell which controller is speaking.
    const auto self = reinterpret_cast<uintptr_t>(&ctrl);

    EXPECT_TRUE(ctrl.PostToOwner(WM_PLAY_NEXT, 3));
    EXPECT_EQ(ctrl.SendToOwner(WM_JOB_PROGRESS, 0), 42);
    const uint8_t bytes[] = {1, 2, 3};
    // The video channel's path and the card source's reach the owner alike.
    ctrl.PostOwner(WM_GPS_DATA, 0, platform::OwnerEvent::Copy(bytes, 3));
    // The cast makes the call through the CSourceOwner interface, the way a source reaches its
    // owner, instead of through the controller's own type.
    static_cast<CSourceOwner&>(ctrl).PostToOwner(WM_SOURCE_ERROR, -9);

    // The entries stand in call order. The sent flag separates the one SendToOwner call, which
    // waits for an answer, from the posted message before it.
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].event.message, 8027u);
    EXPECT_EQ(entries[0].event.lParam, 3);
    EXPECT_FALSE(entries[0].sent);
    EXPECT_EQ(entries[1].event.message, 8026u);
    EXPECT_TRUE(entries[1].sent);
    EXPECT_EQ(entries[2].event.message, 8031u);
    EXPECT_EQ(entries[2].event.payload, std::vector<uint8_t>({1, 2, 3}));
    EXPECT_EQ(entries[3].event.message, 8032u);
    EXPECT_EQ(entries[3].event.lParam, -9);
    for (const auto& e : entries)
        EXPECT_EQ(e.event.wParam, self);
}

TEST_F(ZRCtrlTest, WithoutAnOwnerMessagesAreDropped)
{
    ZRCtrl ctrl;
    EXPECT_FALSE(ctrl.PostToOwner(WM_PLAY_END, 0));
    EXPECT_EQ(ctrl.SendToOwner(WM_JOB_PROGRESS, 0), 0);
    ctrl.PostOwner(WM_PLAY_POSITION, 5);
}

TEST_F(ZRCtrlTest, SettersStoreWhatTheOutputsRead)
{
    ZRCtrl ctrl;
    // SetVolume counts channels from 1 but Volume counts from 0, so the value set for channel 2 is
    // read back as Volume(1). Channel 3 is ignored and leaves both values alone.
    ctrl.SetVolume(2, -1800);
    ctrl.SetVolume(1, -200);
    ctrl.SetVolume(3, -10000);  // no such channel
    EXPECT_EQ(ctrl.Volume(0), -200);
    EXPECT_EQ(ctrl.Volume(1), -1800);
    ctrl.SetRotate180(1);
    ctrl.SetKeepAspect(1);
    ctrl.SetDisplaySpeed(6);
    EXPECT_EQ(ctrl.Rotate180(), 1);
    EXPECT_EQ(ctrl.KeepAspect(), 1);
    EXPECT_EQ(ctrl.DisplaySpeed(), 6);
    ctrl.out_width = 1280;
    ctrl.out_height = 480;
    // The source rectangle is five less than the output width, 1280 - 5 = 1275, while the height
    // is taken over unchanged.
    EXPECT_EQ(ctrl.GetSourceRect(), (platform::Rect{0, 0, 1275, 480}));
}

TEST_F(ZRCtrlTest, RefusedJobsChangeNothing)
{
    ZRCtrl ctrl;
    // A state other than 0 is needed here, because a job that gets past the first checks and then
    // fails sets it to 0.
    ctrl.SetPlayState(1);
    SaveJobRecord record{};
    EXPECT_FALSE(ctrl.BackupFATByGroup(nullptr, 1, 4, 3));
    // The zeroed record has no output base, so it is refused as early as the null one: the channel
    // choice stays 0 although 3 was passed.
    EXPECT_FALSE(ctrl.BackupFATByGroup(&record, 1, 4, 3));
    EXPECT_EQ(ctrl.ActiveJobSource(), nullptr);
    EXPECT_EQ(ctrl.PlayState(), 1);
    EXPECT_EQ(ctrl.ExportChannelChoice(), 0);
}

TEST_F(ZRCtrlTest, AJobThatCannotStartClosesTheSource)
{
    ZRCtrl ctrl;
    zrtest::RecordingOwnerSink sink;
    ctrl.SetOwner(&sink);
    ctrl.SetPlayState(1);
    SaveJobRecord record{};
    // The output base is what the record in the previous test lacked; with it the call gets past
    // the early checks and goes on to the scan.
    ASSERT_TRUE(SetOutputBase(record, "/tmp/out/F2026-12-21-10-00-00"));
    std::string traced;
    // The listener holds a reference to the local string, so it is removed again right after the
    // call, before the string goes out of scope.
    platform::SetTraceListener([&](std::string_view line) { traced += line; });
    // No card is open: the scan before the worker fails.
    EXPECT_FALSE(ctrl.BackupFATByGroup(&record, 1, 4, 2));
    platform::SetTraceListener({});
    // Unlike an early refusal, this failure leaves the job's source and the channel choice 2 set,
    // while the play state and job flag are back at 0. No message reaches the owner, so the false
    // answer is the caller's only notice.
    EXPECT_EQ(ctrl.ActiveJobSource(), &ctrl.Source());
    EXPECT_EQ(ctrl.PlayState(), 0);
    EXPECT_EQ(ctrl.JobFlag(), 0);
    EXPECT_EQ(ctrl.ExportChannelChoice(), 2);
    EXPECT_NE(traced.find("BackupFATByGroup"), std::string::npos);
    EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(ZRCtrlTest, TraceFileIsOpenedOnceByTheFirstController)
{
    // The trace file belongs to the process, and controllers in earlier tests may have opened it
    // already; closing it makes the next controller the first one again.
    platform::CloseTraceFile();
    const std::string path = platform::TraceFilePath();
    EXPECT_EQ(path, zrtest::PrivateStateHome() + "/zrplay/debug.txt");
    {
        ZRCtrl first;
        ASSERT_TRUE(platform::TraceFileOpen());
        platform::Trace("first line\n");
        // If the second controller opened the file afresh, the first line would be lost or the
        // text split, and the comparison at the end would fail.
        ZRCtrl second;
        platform::Trace("second line\n");
    }
    // Closing comes before reading so that text still held in a buffer reaches the file.
    platform::CloseTraceFile();
    EXPECT_EQ(ReadText(path), "first line\nsecond line\n");
}

TEST(TraceFilePath, FollowsTheStateFolder)
{
    const char* savedState = std::getenv("XDG_STATE_HOME");
    // The values are copied because setenv may invalidate what getenv returned; later the old
    // pointer is only tested for null.
    const std::string saved = savedState ? savedState : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_STATE_HOME", "/var/st", 1);
    EXPECT_EQ(platform::TraceFilePath(), "/var/st/zrplay/debug.txt");
    // A relative state folder is ignored as if it were unset, so the path falls back to
    // .local/state under HOME.
    setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_EQ(platform::TraceFilePath(), "/home/u/.local/state/zrplay/debug.txt");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(platform::TraceFilePath(), "/home/u/.local/state/zrplay/debug.txt");
    unsetenv("HOME");
    // With neither variable there is no place for the file: the path is empty and opening it is
    // refused.
    EXPECT_EQ(platform::TraceFilePath(), "");
    EXPECT_FALSE(platform::OpenDefaultTraceFile());
    // The environment is shared by the whole process, so it is put back for the tests that follow.
    setenv("HOME", home.c_str(), 1);
    if (savedState)
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
}
