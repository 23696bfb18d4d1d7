// The engine driven only through its flat functions, the way the interface
// drives it: a camera card listed through ZRPLAY_DRIVES, opened, listed,
// played, seeked, snapshot, exported, changed, removed, and torn down.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "FlatEngineSupport.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/OwnerMessages.h"
#include "playback/MediaPlayCtrl.h"
#include "playback/ZR.h"
#include "playback/ZRCtrl.h"
#include "playback/ZRFileInfo.h"
#include "support/AviBuilder.h"
#include "support/FakeVideoWindow.h"
#include "support/Ffprobe.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"
#include "support/TestCard.h"

using namespace std::chrono_literals;

namespace {

// Linux lists one entry per live thread of the process in this directory; names starting with a
// dot are the directory itself and its parent. The result is 0 if it cannot be opened.
int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The recordings of the card: two groups, the second one locked.
struct CardRecording {
    uint32_t slot;
    uint8_t group;
    uint8_t second;  // start second after 08:30:00
    uint8_t lock;
};
// Each recording lasts three seconds, so the second of each pair starts where the first ends: 0
// and 3, then 10 and 13.
constexpr CardRecording kRecordings[] = {
    {1, 1, 0, 0},
    {2, 1, 3, 0},
    {3, 2, 10, 0x0A},
    {4, 2, 13, 0x0A},
};

zrcam::CardImageOptions Options()
{
    zrcam::CardImageOptions o;
    // 3 GiB; the ull suffix is needed because 3 << 30 does not fit in a 32-bit int.
    o.bytes = 3ull << 30;
    for (const auto& r : kRecordings)
        if (r.lock)
            o.lockFlags[int(r.slot - 1)] = r.lock;
    return o;
}

}  // namespace

// Writes the four recordings to the card image before any engine exists. Each test opens the
// engine itself and ends with TearDownEngine, as the fixture has no TearDown of its own.
class EngineEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        // The baseline is taken before the engine starts, so threads that belong to the test
        // program are not blamed on it later.
        m_threadsBefore = ThreadCount();
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        for (const auto& r : kRecordings) {
            zrcam::RecordingPlan plan;
            plan.width = 1280;
            plan.height = 480;
            plan.twoCameras = true;
            plan.seconds = 3;
            plan.group = r.group;
            plan.time = {24, 5, 17, 8, 30, r.second};
            plan.quality = 8;
            const auto layout = zrcam::BuildRecordingSlot(plan);
            ASSERT_TRUE(layout.error.empty()) << layout.error;
            ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), r.slot), layout), 0);
        }
        m_drive = std::string(1, m_card.Letter()) + ":";
    }

    // Set-up and card opening as the main window does them.
    void OpenEngineOnTheCard()
    {
        // The owner and windows are set before the player is created, and the source is opened
        // before the card is read. The success values differ: ZR_OpenSource gives 1, ZR_OpenCard
        // 0, and ZR_LoadFileList the number of recordings.
        m_ctrl = ZR_CreateCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        ZR_SetOwner(m_ctrl, &m_owner);
        ZR_SetVideoWindows(m_ctrl, &m_window1, &m_window2);
        m_player = ZR_CreatePlayer(m_ctrl);
        ASSERT_NE(m_player, nullptr);
        ZR_SetOptions(1, 0);
        ZR_SetRotate180(0);
        ASSERT_EQ(ZR_OpenSource(m_ctrl, ("car2://" + std::to_string(m_card.Number())).c_str()), 1);
        ZR_SetSourceType(m_player, 2);
        ASSERT_EQ(ZR_OpenCard(m_drive.c_str(), u""), 0);
        ASSERT_EQ(ZR_LoadFileList(m_player, nullptr), 4);
        EXPECT_EQ(ZR_SetTimeZone(m_ctrl, m_drive.c_str(), 2), 2);
        ZR_SetDevicePath(m_ctrl, m_card.DevicePath().c_str());
        ZR_SetSpeed(m_player, 4);
    }

    void TearDownEngine() { zrtest::ShutDownFlatEngine(m_ctrl, m_player); }

    // The list index of the frame position messages that arrived last.
    int64_t LastPosition()
    {
        // -1 means that no position has arrived yet, which keeps it apart from frame 0.
        int64_t last = -1;
        for (const auto& e : m_owner.Entries())
            if (e.event.message == WM_PLAY_POSITION)
                last = e.event.lParam;
        return last;
    }

    std::vector<ZRFileInfo> List() { return zrtest::ListedRecordings(m_player); }

    // One job record for the run of `count` list entries from `first`.
    SaveJobRecord Run(const std::vector<ZRFileInfo>& list, int first, int count, const std::string& base)
    {
        SaveJobRecord r{};
        // Two numberings meet here: entry is the recording's place in the card's table, first its
        // index in the list.
        r.entry = list[size_t(first)].tablePosition;
        r.first = first;
        r.count = count;
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // does not allow.
        EXPECT_TRUE(SetOutputBase(r, base));
        return r;
    }

    // Starts a card job as the main window does (the source closed first) and
    // waits for its end.
    void RunJob(bool (*job)(SaveJobRecord*, int, int32_t), std::vector<SaveJobRecord> records, int32_t value = 0)
    {
        // Cleared first, so that the end message of an earlier job in the same test cannot satisfy
        // the wait below.
        m_owner.Clear();
        ZR_CloseSource(m_ctrl);
        // The records are this function's own copy, and they stay alive while it waits for the job
        // to finish.
        job(records.data(), int(records.size()), value);
        ASSERT_TRUE(m_owner.WaitFor(WM_JOB_DONE, 1, 60s)) << "the job ends";
        EXPECT_EQ(m_owner.Count(WM_SOURCE_ERROR), 0);
    }

    testsupport::TestCard m_card{Options()};
    std::string m_drive;
    zrtest::RecordingOwnerSink m_owner;
    FakeVideoWindow m_window1, m_window2;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
    int m_threadsBefore = 0;
};

TEST_F(EngineEndToEnd, ListPlaySeekSnapshotRemoveAndTearDown)
{
    OpenEngineOnTheCard();

    // The recording list, by start time, with groups and locks.
    const std::vector<ZRFileInfo> list = List();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(int(list[0].group), 1);
    EXPECT_EQ(int(list[2].group), 2);
    EXPECT_EQ(int(list[2].lock), 0x0A);

    // The first recording, stopped on its first frame.
    ASSERT_EQ(ZR_OpenListItem(m_player, 0), 0);
    EXPECT_TRUE(ZR_IsOpen(m_player));
    EXPECT_TRUE(m_owner.WaitFor(WM_PLAY_LENGTH));
    ZR_SetChannelMode(0);

    // Normal speed on the real clock, then the fastest.
    EXPECT_FALSE(ZR_Play(m_player));
    // ZR_Play returning false is the expected result here; this call is what tells that playback
    // runs.
    EXPECT_TRUE(ZR_IsPlaying(m_player));
    // Polls up to a deadline instead of sleeping for a fixed time, so a slow machine gets its ten
    // seconds and a fast one goes on at once.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (LastPosition() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(LastPosition(), 20) << "frames are shown at normal speed";
    ZR_SetSpeed(m_player, 8);
    std::this_thread::sleep_for(300ms);
    ZR_SetSpeed(m_player, 4);

    // Seek, pause and take a snapshot of the picture on screen.
    ZR_Pause(m_player);
    EXPECT_GE(ZR_Seek(m_player, 40), 0);
    const std::string snapshot = zrtest::TempPath("snap");
    EXPECT_EQ(ZR_RequestSnapshot(0, 0, 255, snapshot.c_str()), 1);
    const auto shotDeadline = std::chrono::steady_clock::now() + 5s;
    // The request may return before the picture is written, so the file is awaited. The name was
    // given without an extension; the engine adds .jpg.
    while (!std::filesystem::exists(snapshot + ".jpg") && std::chrono::steady_clock::now() < shotDeadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(snapshot + ".jpg"));
    EXPECT_EQ(zrtest::ProbeStream(snapshot + ".jpg", 0, "width"), "1280");
    ZR_Stop(m_player);

    // The card goes: the watchdog tells the owner.
    m_owner.Clear();
    m_card.Remove();
    EXPECT_TRUE(m_owner.WaitFor(WM_SOURCE_CLOSED, 1, 10s));

    TearDownEngine();
    // Ended threads can take a moment to leave the process's list, so the count gets up to 200 ×
    // 10 ms = 2 s to fall back.
    for (int i = 0; i < 200 && ThreadCount() > m_threadsBefore; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_LE(ThreadCount(), m_threadsBefore) << "no engine thread is left";
}

TEST_F(EngineEndToEnd, UnlockAndDeleteGroupsThenReloadTheList)
{
    OpenEngineOnTheCard();
    std::vector<ZRFileInfo> list = List();
    ASSERT_EQ(list.size(), 4u);
    const std::string base = zrtest::TempPath("F2024-05-17-08-30-10");

    // Unlock the locked second group: its lock bytes go, the recordings stay.
    RunJob(ZR_UnlockByGroup, {Run(list, 2, 2, base)});
    ASSERT_EQ(ZR_LoadFileEntry(), 0);
    // The comma runs the reload first and then assigns the fresh list; the old copy would still
    // show the lock bytes from before the job.
    list = (ZR_LoadFileList(m_player, nullptr), List());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(int(list[2].lock), 0);
    EXPECT_EQ(int(list[3].lock), 0);

    // Delete the first group: its recordings leave the list.
    RunJob(ZR_DeleteByGroup, {Run(list, 0, 2, base)});
    ASSERT_EQ(ZR_LoadFileEntry(), 0);
    // Four recordings less the two deleted; the second group now starts at index 0.
    EXPECT_EQ(ZR_LoadFileList(m_player, nullptr), 2);
    list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(int(list[0].group), 2);
    EXPECT_EQ(ZR_OpenListItem(m_player, 0), 0) << "what is left still plays";
    TearDownEngine();
}

TEST_F(EngineEndToEnd, ExportTwoGroupsAsAviAndKml)
{
    OpenEngineOnTheCard();
    const std::vector<ZRFileInfo> list = List();
    ASSERT_EQ(list.size(), 4u);
    const std::string first = zrtest::TempPath("F2024-05-17-08-30-00");
    const std::string second = zrtest::TempPath("F2024-05-17-08-30-10");
    // One job with two records: list entries 0 and 1 go to the first base name, 2 and 3 to the
    // second.
    const std::vector<SaveJobRecord> groups = {Run(list, 0, 2, first), Run(list, 2, 2, second)};

    RunJob(ZR_RecordByGroup, groups, 0);
    EXPECT_GE(m_owner.Count(WM_JOB_STARTED), 1);
    for (const std::string& base : {first, second}) {
        std::string avi;
        // The video's full name is the base, a dash and a part not known here, so the folder is
        // searched. rfind with position 0 matches at the start of the path and nowhere else.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(base).parent_path()))
            if (entry.path().string().rfind(base + "-", 0) == 0 && entry.path().extension() == ".avi")
                avi = entry.path().string();
        ASSERT_FALSE(avi.empty()) << base;
        EXPECT_EQ(zrtest::ProbeStream(avi, 0, "codec_name"), "mjpeg");
        // Two recordings × 3 seconds × 30 frames a second = 180.
        EXPECT_EQ(zrtest::ProbeStream(avi, 0, "nb_frames"), "180") << "two recordings of three seconds";
        EXPECT_EQ(zrtest::ProbeStream(avi, 1, "codec_name"), "pcm_s16le");
    }

    RunJob(ZR_KMLByGroup, groups, 0);
    for (const std::string& base : {first, second}) {
        // Starts as a failure, so the check below passes just when the command reports 0.
        int code = 1;
        // Parsing the file also proves that it is well-formed XML. split() without an argument
        // ignores line breaks and repeated blanks, so what is counted is the points of the first
        // coordinates element.
        const std::string points = zrtest::RunCommand(
            "python3 -c \"import sys,xml.dom.minidom as m; d=m.parse(sys.argv[1]); "
            "print(len(d.getElementsByTagName('coordinates')[0].firstChild.data.split()))\" '" +
                base + ".kml'",
            &code);
        EXPECT_EQ(code, 0) << points;
        EXPECT_EQ(points, "6\n") << "one point a second of the group's two recordings";
    }
    TearDownEngine();
}
