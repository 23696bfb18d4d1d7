// The card jobs through the flat functions, as the window relies on them: what
// a start answers, one job at a time, records the caller may release as soon as
// the start has answered, and a card that goes in the middle of an export.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "FlatEngineSupport.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/OwnerMessages.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"
#include "support/TestCard.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using JobStart = bool (*)(SaveJobRecord*, int, int32_t);

struct NamedJob {
    const char* name;
    JobStart start;
};
constexpr NamedJob kJobs[] = {
    {"export", ZR_RecordByGroup}, {"kml", ZR_KMLByGroup},       {"repair", ZR_RepairByGroup},
    {"unlock", ZR_UnlockByGroup}, {"delete", ZR_DeleteByGroup},
};

bool IsJobMessage(uint32_t message)
{
    return message == WM_JOB_STARTED || message == WM_JOB_PROGRESS || message == WM_JOB_DONE ||
           message == WM_REPAIR_DONE || message == WM_SOURCE_ERROR;
}

// Keeps every message, and can hold the worker inside the post of one message
// until the test lets it go on.
class HoldingSink final : public platform::OwnerSink {
public:
    bool Post(platform::OwnerEvent event) override
    {
        Hold(event.message);
        return log.Post(std::move(event));
    }
    intptr_t Send(platform::OwnerEvent event) override
    {
        Hold(event.message);
        return log.Send(std::move(event));
    }
    // The next `message` holds its sender until Release.
    void HoldAt(uint32_t message)
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = message;
        m_held = false;
    }
    bool WaitHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_held; });
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = 0;
        m_changed.notify_all();
    }
    int JobMessages()
    {
        int n = 0;
        for (uint32_t m : log.Messages())
            n += IsJobMessage(m);
        return n;
    }
    // Waits until the job has ended, with WM_JOB_DONE or WM_SOURCE_ERROR.
    bool WaitForEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (log.Count(WM_JOB_DONE) + log.Count(WM_SOURCE_ERROR) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    zrtest::RecordingOwnerSink log;

private:
    void Hold(uint32_t message)
    {
        std::unique_lock lock(m_mutex);
        if (m_holdAt == 0 || message != m_holdAt)
            return;
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_holdAt == 0; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_holdAt = 0;
    bool m_held = false;
};

}  // namespace

// A card of two groups of two recordings each, opened as the window opens it.
class ZRCardJobs : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        for (uint32_t slot = 1; slot <= 4; ++slot) {
            zrcam::RecordingPlan plan;
            plan.seconds = 3;
            plan.group = uint8_t(slot <= 2 ? 1 : 2);
            plan.time = {24, 5, 17, 8, 30, uint8_t(slot * 4)};
            const auto layout = zrcam::BuildRecordingSlot(plan);
            ASSERT_TRUE(layout.error.empty()) << layout.error;
            ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), slot), layout), 0);
        }
        m_out = zrtest::TempPath("out");
        fs::remove_all(m_out);
        fs::create_directories(m_out);

        m_ctrl = ZR_CreateCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        ZR_SetOwner(m_ctrl, &m_sink);
        m_player = ZR_CreatePlayer(m_ctrl);
        ASSERT_EQ(ZR_OpenSource(m_ctrl, CardAddress().c_str()), 1);
        ZR_SetSourceType(m_player, 2);
        const std::string drive = std::string(1, m_card.Letter()) + ":";
        ASSERT_EQ(ZR_OpenCard(drive.c_str(), u""), 0);
        ASSERT_EQ(ZR_LoadFileList(m_player, nullptr), 4);
        ZR_SetDevicePath(m_ctrl, m_card.DevicePath().c_str());
        m_list = zrtest::ListedRecordings(m_player);
    }
    void TearDown() override
    {
        m_sink.Release();  // a worker held by a failed test must not hold the close
        zrtest::ShutDownFlatEngine(m_ctrl, m_player);
        fs::remove_all(m_out);
    }

    std::string CardAddress() const { return "car2://" + std::to_string(m_card.Number()); }
    std::string Base(const std::string& name) const { return m_out + "/" + name; }
    // The job record of `count` list entries from `first`, written under `name`.
    SaveJobRecord Run(int first, int count, const std::string& name) const
    {
        SaveJobRecord r{};
        r.entry = m_list.at(size_t(first)).tablePosition;
        r.first = first;
        r.count = count;
        EXPECT_TRUE(SetOutputBase(r, Base(name)));
        return r;
    }
    // What the output folder holds, by name.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_out))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // After a refused start: nothing was said about a job, even a while later.
    void ExpectNoJobMessage(const char* what)
    {
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(m_sink.JobMessages(), 0) << what;
    }

    testsupport::TestCard m_card;
    HoldingSink m_sink;
    std::string m_out;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
    std::vector<ZRFileInfo> m_list;
};

TEST_F(ZRCardJobs, EveryJobAnswersTrueWhenItsWorkerTookItAndItsEndFollows)
{
    // Delete last: it takes the first group away.
    for (const NamedJob& job : kJobs) {
        m_sink.log.Clear();
        ZR_CloseSource(m_ctrl);  // as the window does before each job
        SaveJobRecord records[] = {Run(0, 2, job.name)};
        EXPECT_TRUE(job.start(records, 1, 3)) << job.name;
        ASSERT_TRUE(m_sink.WaitForEnd()) << job.name;
        EXPECT_EQ(m_sink.log.Count(WM_SOURCE_ERROR), 0) << job.name;
        EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE), 1) << job.name;
    }
    EXPECT_EQ(Written(), (std::vector<std::string>{"export-0.avi", "kml.kml"}));
}

TEST_F(ZRCardJobs, RefusedStartsAnswerFalseAndSayNothing)
{
    SaveJobRecord good[] = {Run(0, 2, "good")};
    SaveJobRecord unnamed[] = {Run(0, 2, "unnamed")};
    unnamed[0].outputBase[0] = 0;
    for (const NamedJob& job : kJobs) {
        EXPECT_FALSE(job.start(nullptr, 1, 0)) << job.name;
        EXPECT_FALSE(job.start(good, 0, 0)) << job.name << ": no records";
        EXPECT_FALSE(job.start(unnamed, 1, 0)) << job.name << ": no output name";
    }
    ExpectNoJobMessage("records refused");

    // Files on a disk are no card: the scan refuses every job but the KML one,
    // which reads the player's list.
    ASSERT_EQ(ZR_OpenSource(m_ctrl, "D:/rec/a.avi"), 0);
    for (const NamedJob& job : kJobs)
        if (job.start != ZR_KMLByGroup)
            EXPECT_FALSE(job.start(good, 1, 0)) << job.name;
    ExpectNoJobMessage("no card source");

    // The card goes before the job: the scan cannot open it.
    ASSERT_EQ(ZR_OpenSource(m_ctrl, CardAddress().c_str()), 1);
    m_card.Remove();
    for (const NamedJob& job : kJobs)
        if (job.start != ZR_KMLByGroup)
            EXPECT_FALSE(job.start(good, 1, 0)) << job.name;
    ExpectNoJobMessage("card gone");
    EXPECT_TRUE(Written().empty());
}

TEST_F(ZRCardJobs, ASecondJobWhileOneRunsIsRefusedAndTheFirstRunsOnItsOwnRecords)
{
    m_sink.HoldAt(WM_JOB_STARTED);
    auto* records = new SaveJobRecord[2]{Run(0, 2, "first"), Run(2, 2, "second")};
    ASSERT_TRUE(ZR_RecordByGroup(records, 2, 0));
    ASSERT_TRUE(m_sink.WaitHeld());
    // The caller's records go at once: the job reads its own copy.
    std::memset(static_cast<void*>(records), 0x5A, 2 * sizeof *records);
    delete[] records;

    // Every job pressed meanwhile is refused, without a word and without
    // touching the running one.
    for (const NamedJob& job : kJobs) {
        SaveJobRecord other[] = {Run(0, 1, "other")};
        EXPECT_FALSE(job.start(other, 1, 0)) << job.name;
    }
    m_sink.Release();
    ASSERT_TRUE(m_sink.WaitForEnd());
    ZR_CloseSource(m_ctrl);  // joins the worker: every message is in
    EXPECT_EQ(m_sink.log.Count(WM_JOB_STARTED), 1);
    EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE), 1);
    EXPECT_EQ(m_sink.log.Count(WM_SOURCE_ERROR), 0);
    EXPECT_EQ(Written(), (std::vector<std::string>{"first-0.avi", "second-0.avi"}));
    for (const char* name : {"first-0.avi", "second-0.avi"})
        EXPECT_EQ(zrtest::ProbeStream(Base(name), 0, "nb_frames"), "180") << name;

    // Once the job has ended the next one is taken, the source still open.
    m_sink.log.Clear();
    SaveJobRecord next[] = {Run(2, 2, "next")};
    ASSERT_TRUE(ZR_RecordByGroup(next, 1, 0));
    ASSERT_TRUE(m_sink.WaitForEnd());
    m_sink.log.Clear();
    ASSERT_TRUE(ZR_KMLByGroup(next, 1, 0)) << "without a Close between";
    ASSERT_TRUE(m_sink.WaitForEnd());
    EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE), 1);
}

TEST_F(ZRCardJobs, ACardCutShortDuringAnExportEndsTheJobWithItsFailure)
{
    m_sink.HoldAt(WM_JOB_PROGRESS);  // the first second of the group is written
    SaveJobRecord records[] = {Run(0, 2, "cut")};
    ASSERT_TRUE(ZR_RecordByGroup(records, 1, 0));
    ASSERT_TRUE(m_sink.WaitHeld());
    // The card goes: what it still answers ends before its recordings.
    ASSERT_EQ(::truncate(m_card.ImagePath().c_str(), m_card.Volume().dataStart), 0);
    m_sink.Release();
    ASSERT_TRUE(m_sink.WaitForEnd());
    ZR_CloseSource(m_ctrl);
    const int said = m_sink.JobMessages();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_sink.JobMessages(), said) << "nothing after the source was closed";
    EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE), 0);
    ASSERT_EQ(m_sink.log.Count(WM_SOURCE_ERROR), 1);
    for (const auto& e : m_sink.log.Entries())
        if (e.event.message == WM_SOURCE_ERROR)
            EXPECT_EQ(e.event.lParam, -9);
    EXPECT_TRUE(Written().empty()) << "the file in hand is not left looking complete";
}

TEST_F(ZRCardJobs, ClosingTheSourceWhileTheCardGoesStopsTheExportsWorker)
{
    m_sink.HoldAt(WM_JOB_PROGRESS);
    SaveJobRecord records[] = {Run(0, 2, "gone")};
    ASSERT_TRUE(ZR_RecordByGroup(records, 1, 0));
    ASSERT_TRUE(m_sink.WaitHeld());
    // The card is pulled and the window closes the source, as on WM_SOURCE_CLOSED.
    fs::rename(m_card.ImagePath(), m_card.ImagePath() + ".gone");
    m_sink.Release();
    ZR_CloseSource(m_ctrl);
    const int said = m_sink.JobMessages();
    EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE) + m_sink.log.Count(WM_SOURCE_ERROR), 1) << "the job ended once";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_sink.JobMessages(), said) << "nothing after the source was closed";
    ZR_CloseSource(m_ctrl);  // a second close finds nothing to stop

    // The card back, the next job runs as any other.
    fs::rename(m_card.ImagePath() + ".gone", m_card.ImagePath());
    m_sink.log.Clear();
    SaveJobRecord again[] = {Run(0, 2, "again")};
    ASSERT_TRUE(ZR_RecordByGroup(again, 1, 0));
    ASSERT_TRUE(m_sink.WaitForEnd());
    EXPECT_EQ(m_sink.log.Count(WM_JOB_DONE), 1);
    EXPECT_EQ(zrtest::ProbeStream(Base("again-0.avi"), 0, "nb_frames"), "180");
}
