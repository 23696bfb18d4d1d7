// The backup dialog's records handed to the real engine: exports that ffprobe
// reads back with their frame counts (a run longer than one export file is
// cut into files of 14 recordings), an unlock and a repair that the reloaded
// list shows.
#include "dialogs/BackupCardFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "controls/CColorListCtrl.h"
#include "support/Ffprobe.h"

namespace app::backup_test {
namespace {

using namespace backup_id;
namespace fs = std::filesystem;

// One group of fifteen recordings of one second.
std::vector<CardRecording> Fifteen()
{
    std::vector<CardRecording> recs;
    for (uint8_t i = 0; i < 15; ++i)
        recs.push_back({uint32_t(i) + 1, 1, {24, 5, 17, 9, 0, i}, 1});
    return recs;
}

// The AVI files an export wrote for `base`, by name.
std::vector<std::string> ExportFiles(const std::string& folder, const std::string& stamp)
{
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(stamp + "-", 0) == 0 && e.path().extension() == ".avi")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

int Frames(const std::string& avi) { return std::atoi(zrtest::ProbeStream(avi, 0, "nb_frames").c_str()); }

class BackupExport : public BackupCard {
protected:
    BackupExport() : BackupCard(ThreeGroups()) {}

    // Ticks `rows` (all with SaveAll when empty) and presses SaveFile.
    void Choose(std::initializer_list<int> rows)
    {
        auto dialog = MakeDialog();
        dialog->show();
        auto& list = *FindControl<controls::CColorListCtrl>(*dialog, kClipList);
        if (rows.size() == 0)
            QTest::mouseClick(FindControl<QCheckBox>(*dialog, kSaveAll), Qt::LeftButton);
        for (int row : rows)
            list.SetCheck(row, true);
        QTest::mouseClick(FindControl<QPushButton>(*dialog, kSaveFile), Qt::LeftButton);
        ASSERT_TRUE(dialog->JobStarted());
    }
};

class BackupExportFifteen : public BackupCard {
protected:
    BackupExportFifteen() : BackupCard(Fifteen()) {}
};

TEST_F(BackupExport, TheChosenRecordingsBecomeAviFilesWithTheirFrames)
{
    host.folder = OutputFolder("export");
    UseEngine();
    Choose({0, 2});
    WaitForJob();
    ASSERT_EQ(host.seen.size(), 1u);
    ASSERT_EQ(host.seen[0].size(), 2u) << "two runs of one recording";
    for (const char* stamp : {"F2024-05-17-08-30-00", "F2024-05-17-08-30-04"}) {
        const std::vector<std::string> files = ExportFiles(host.folder, stamp);
        ASSERT_EQ(files.size(), 1u) << stamp;
        EXPECT_EQ(zrtest::ProbeStream(files[0], 0, "codec_name"), "mjpeg");
        EXPECT_EQ(Frames(files[0]), 2 * kFps) << files[0];
        EXPECT_EQ(zrtest::ProbeStream(files[0], 1, "codec_name"), "pcm_s16le");
    }
    EXPECT_TRUE(ExportFiles(host.folder, "F2024-05-17-08-30-02").empty()) << "the unticked recording stays out";

    // The run of the first two recordings is one file of both.
    owner.Clear();
    host.folder = OutputFolder("run");
    Choose({0, 1});
    WaitForJob();
    const std::vector<std::string> files = ExportFiles(host.folder, "F2024-05-17-08-30-00");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Frames(files[0]), 4 * kFps);
}

TEST_F(BackupExportFifteen, ARunOfFifteenRecordingsBecomesTwoFiles)
{
    host.folder = OutputFolder("fifteen");
    UseEngine();
    auto dialog = MakeDialog();
    QTest::mouseClick(FindControl<QCheckBox>(*dialog, kSaveAll), Qt::LeftButton);
    QTest::mouseClick(FindControl<QPushButton>(*dialog, kSaveFile), Qt::LeftButton);
    ASSERT_TRUE(dialog->JobStarted());
    WaitForJob();
    ASSERT_EQ(host.seen.at(0).size(), 1u);
    EXPECT_EQ(host.seen[0][0].count, 15);
    const std::vector<std::string> files = ExportFiles(host.folder, "F2024-05-17-09-00-00");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(Frames(files[0]), 14 * kFps) << files[0];
    EXPECT_EQ(Frames(files[1]), 1 * kFps) << files[1];
    // One progress message a second of recording: the step reaches the whole.
    EXPECT_NEAR(ProgressStep(JobKind::kExport, nullptr, 1, host.jobs[0].records.totalSeconds) *
                    owner.Count(WM_JOB_PROGRESS),
                1.0, 1e-9);
}

TEST_F(BackupExport, AnUnlockAndARepairThatTheReloadedListShows)
{
    UseEngine();
    host.mode = JobKind::kUnlock;
    host.selected = 1;
    Choose({});
    WaitForJob();
    ReloadTable();
    EXPECT_FALSE(IsLocked(host.table.Clip(3)));
    EXPECT_FALSE(IsLocked(host.table.Clip(4)));
    EXPECT_EQ(host.table.Count(), 6);

    owner.Clear();
    host.mode = JobKind::kRepair;
    ASSERT_EQ(int(host.table.Clip(5).noFrames), 1);
    Choose({0});
    WaitForJob();
    EXPECT_EQ(owner.Count(WM_REPAIR_DONE), 1);
    ASSERT_EQ(host.seen.back().size(), 1u);
    EXPECT_EQ(host.seen.back()[0].clip, 5);
    ReloadTable();
    const uint32_t frames = host.table.Clip(5).frames;  // copied out of the packed row
    EXPECT_EQ(int(host.table.Clip(5).noFrames), 0);
    EXPECT_EQ(frames, uint32_t(2 * kFps));
}

}  // namespace
}  // namespace app::backup_test
