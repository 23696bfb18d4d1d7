#pragma once
// A zrcam card opened through the engine's flat functions as the main window
// opens it, its list as the window's clip table, and a backup-dialog host that
// records what the dialog hands over and can start it on the real engine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "app/dialogs/BackupHost.h"
#include "app/dialogs/CBackUpDlg.h"
#include "app/main/ClipTable.h"
#include "platform/OwnerMessages.h"
#include "platform/UserNotice.h"
#include "playback/ZR.h"
#include "playback/ZRFileInfo.h"
#include "strings/UiLanguage.h"
#include "support/FakeVideoWindow.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"
#include "support/TestCard.h"

namespace app::backup_test {

// One recording of the card.
struct CardRecording {
    uint32_t slot;
    uint8_t group;
    ZrTime time;
    int seconds = 2;
    uint8_t lock = 0;
    bool damaged = false;  // its header says it holds no frames
};

inline constexpr int kFps = 10;

// Group 0: three recordings; group 1: two locked ones; group 2: one damaged.
inline std::vector<CardRecording> ThreeGroups()
{
    return {
        {1, 1, {24, 5, 17, 8, 30, 0}},          {2, 1, {24, 5, 17, 8, 30, 2}},
        {3, 1, {24, 5, 17, 8, 30, 4}},          {4, 2, {24, 5, 17, 8, 31, 0}, 2, 0x0A},
        {5, 2, {24, 5, 17, 8, 31, 2}, 2, 0x0A}, {6, 3, {24, 5, 17, 8, 32, 0}, 2, 0, true},
    };
}

struct Notice {
    std::string text, caption;
    platform::NoticeIcon icon;
};

class FakeHost : public BackupHost {
public:
    const ClipTable& Clips() const override { return table; }
    int SelectedGroup() const override { return selected; }
    JobKind BackupMode() const override { return mode; }
    std::string BackupFolder() const override { return folder; }
    int ClickedRecording() const override { return clicked; }
    bool StartBackupJob(BackupJob job) override
    {
        seen.emplace_back(job.records.block.Records(), job.records.block.Records() + job.records.count);
        bool started = answer;
        if (engine) {
            // As the main window starts it: the source closed, then the job.
            ZR_CloseSource(engine);
            const int32_t value = job.kind == JobKind::kExport ? job.exportChannel : 0;
            // The controller does not yet tell whether its worker started (it
            // answers false either way): the job's messages tell.
            StartCardJob(job.kind, job.records.block.Records(), job.records.count, value);
            started = true;
        }
        jobs.push_back(std::move(job));  // the block stays while the job reads it
        return started;
    }
    void ClearBackupModes() override { ++cleared; }

    ClipTable table;
    int selected = 0;
    JobKind mode = JobKind::kExport;
    std::string folder = "/media/backup/";
    int clicked = 0;
    bool answer = true;
    ZRCtrl* engine = nullptr;  // set: StartBackupJob starts the job on it
    std::vector<BackupJob> jobs;
    std::vector<std::vector<SaveJobRecord>> seen;  // the records as handed over
    int cleared = 0;
};

class BackupCard : public testing::Test {
protected:
    explicit BackupCard(std::vector<CardRecording> recordings) : m_recordings(std::move(recordings)) {}

    // The card with the recordings' lock bits in its lock map, as the camera sets them.
    static zrcam::CardImageOptions OptionsFor(const std::vector<CardRecording>& recordings)
    {
        zrcam::CardImageOptions o;
        o.bytes = 4ull << 30;
        for (const CardRecording& r : recordings)
            if (r.lock)
                o.lockFlags[static_cast<int>(r.slot - 1)] = r.lock;
        return o;
    }

    void SetUp() override
    {
        zrtest::PrivateStateHome();
        SetUiLanguage(1033);
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
                notices.push_back({text, caption, icon});
            });
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        WriteRecordings();
        OpenEngine();
        ReloadTable();
    }

    void TearDown() override
    {
        platform::SetNoticeHandler({});
        ZR_Stop(m_player);
        ZR_Close(m_player);
        ZR_DestroyPlayer(m_player);
        ZR_CloseSource(m_ctrl);
        ZR_CloseCard();
        ZR_DestroyCtrl(m_ctrl);
    }

    void WriteRecordings()
    {
        for (const CardRecording& r : m_recordings) {
            zrcam::RecordingPlan plan;
            plan.width = 320;
            plan.height = 240;
            plan.fps = kFps;
            plan.seconds = r.seconds;
            plan.group = r.group;
            plan.time = r.time;
            const auto layout = zrcam::BuildRecordingSlot(plan);
            ASSERT_TRUE(layout.error.empty()) << layout.error;
            const int64_t slot = zrfs::SlotStart(m_card.Volume(), r.slot);
            ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), slot, layout), 0);
            if (r.damaged) {
                const uint8_t zero[4] = {};
                m_card.Patch(slot + 48, zero, 4);  // the header's frame count
            }
        }
    }

    void OpenEngine()
    {
        m_ctrl = ZR_CreateCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        ZR_SetOwner(m_ctrl, &owner);
        ZR_SetVideoWindows(m_ctrl, &m_window1, &m_window2);
        m_player = ZR_CreatePlayer(m_ctrl);
        ASSERT_NE(m_player, nullptr);
        ASSERT_EQ(ZR_OpenSource(m_ctrl, ("car2://" + std::to_string(m_card.Number())).c_str()), 1);
        ZR_SetSourceType(m_player, 2);
        const std::string drive = std::string(1, m_card.Letter()) + ":";
        ASSERT_EQ(ZR_OpenCard(drive.c_str(), u""), 0);
        ZR_SetDevicePath(m_ctrl, m_card.DevicePath().c_str());
    }

    // The card's list again, as the window reloads it after a job; it holds
    // `recordings` (all that were written unless a delete took some).
    void ReloadTable(int recordings = -1)
    {
        if (recordings < 0)
            recordings = static_cast<int>(m_recordings.size());
        ASSERT_EQ(ZR_LoadFileEntry(), 0);
        ASSERT_EQ(ZR_LoadFileList(m_player, nullptr), recordings);
        std::vector<ZRFileInfo> list;
        int32_t index = 0;
        for (ZRFileInfo* f = ZR_GetFirstFileInfo(m_player, &index); f; f = ZR_GetNextFileInfo(m_player, f))
            list.push_back(*f);
        ASSERT_TRUE(host.table.Fill(list));
    }

    // Starts jobs on the real engine from now on.
    void UseEngine() { host.engine = m_ctrl; }

    // Waits for the job's end as the window's handlers would.
    void WaitForJob()
    {
        ASSERT_TRUE(owner.WaitFor(WM_JOB_DONE, 1, std::chrono::seconds(60))) << "the job ends";
        EXPECT_EQ(owner.Count(WM_SOURCE_ERROR), 0);
    }

    std::unique_ptr<CBackUpDlg> MakeDialog()
    {
        auto dialog = std::make_unique<CBackUpDlg>(host);
        dialog->OnInitDialog();
        return dialog;
    }

    // A fresh output folder for the exports.
    std::string OutputFolder(const std::string& name)
    {
        const std::filesystem::path dir = std::filesystem::path(m_card.ImagePath()).parent_path() / name;
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }

    std::vector<CardRecording> m_recordings;
    testsupport::TestCard m_card{OptionsFor(m_recordings)};
    zrtest::RecordingOwnerSink owner;
    FakeVideoWindow m_window1, m_window2;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
    FakeHost host;
    std::vector<Notice> notices;
};

}  // namespace app::backup_test
