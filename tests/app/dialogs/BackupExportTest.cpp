// The backup dialog's records handed to the real engine: exports that ffprobe
// reads back with their frame counts (a run longer than one export file is
// cut into files of 14 recordings), KML files whose progress reaches the end,
// deletes that change the card only where the ticked recordings lie, and an
// unlock and a repair that the reloaded list shows.
#include "dialogs/BackupCardFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "controls/CColorListCtrl.h"
#include "support/Ffprobe.h"
#include "support/ImageDiff.h"

namespace app::backup_test {
namespace {

using namespace backup_id;
using testsupport::ByteRange;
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

    testsupport::ImageSnapshot Snap() { return testsupport::ImageSnapshot::Take(m_card.ImagePath()); }
    // The header sector of clip `clip`'s slot, and its byte in the lock map.
    ByteRange Header(int clip)
    {
        const int64_t slot = zrfs::SlotStart(m_card.Volume(), uint32_t(host.table.Clip(clip).entryByte) + 1);
        return {slot, slot + zrfs::kSectorSize};
    }
    ByteRange LockByte(int clip)
    {
        const int64_t at = m_card.Volume().dataStart + zrfs::kLockMapOffset + 2 * host.table.Clip(clip).entryByte + 1;
        return {at, at + 1};
    }
};

class BackupExportFifteen : public BackupCard {
protected:
    BackupExportFifteen() : BackupCard(Fifteen()) {}
};

// Two damaged recordings a minute apart.
class BackupRepairTwo : public BackupCard {
protected:
    BackupRepairTwo()
        : BackupCard({{1, 1, {24, 5, 17, 8, 30, 0}, 2, 0, true}, {2, 1, {24, 5, 17, 8, 31, 0}, 2, 0, true}})
    {
    }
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
    EXPECT_NEAR(
        ProgressStep(JobKind::kExport, nullptr, 1, host.jobs[0].records.totalSeconds) * owner.Count(WM_JOB_PROGRESS),
        1.0, 1e-9);
}

TEST_F(BackupExport, KmlFilesOfTwoRunsAndTheirProgressReachesTheEnd)
{
    host.folder = OutputFolder("kml");
    host.mode = JobKind::kKml;
    UseEngine();
    Choose({0, 2});
    WaitForJob();
    ASSERT_EQ(host.seen.at(0).size(), 2u);
    for (const char* stamp : {"F2024-05-17-08-30-00", "F2024-05-17-08-30-04"}) {
        std::ifstream file(host.folder + stamp + ".kml");
        ASSERT_TRUE(file) << stamp;
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("<name></name>"), std::string::npos) << "the dialog writes no placemark name";
    }
    // The job reports once as it starts and once a record: the steps add up to the whole.
    const BackupJob& job = host.jobs.at(0);
    EXPECT_NEAR(ProgressStep(JobKind::kKml, job.records.block.Records(), job.records.count, job.records.totalSeconds) *
                    owner.Count(WM_JOB_PROGRESS),
                1.0, 1e-9);
}

TEST_F(BackupRepairTwo, BothAreRepairedAndTheProgressReachesTheEnd)
{
    host.mode = JobKind::kRepair;
    UseEngine();
    auto dialog = MakeDialog();
    QTest::mouseClick(FindControl<QCheckBox>(*dialog, kSaveAll), Qt::LeftButton);
    QTest::mouseClick(FindControl<QPushButton>(*dialog, kSaveFile), Qt::LeftButton);
    ASSERT_TRUE(dialog->JobStarted());
    WaitForJob();
    const BackupJob& job = host.jobs.at(0);
    ASSERT_EQ(job.records.count, 2);
    EXPECT_NEAR(ProgressStep(JobKind::kRepair, job.records.block.Records(), job.records.count, 0.0) *
                    owner.Count(WM_JOB_PROGRESS),
                1.0, 1e-9);
    ReloadTable();
    EXPECT_EQ(int(host.table.Clip(0).noFrames), 0);
    EXPECT_EQ(int(host.table.Clip(1).noFrames), 0);
}

TEST_F(BackupExport, ADeleteErasesExactlyTheTickedRecordings)
{
    host.mode = JobKind::kDelete;
    UseEngine();
    // The first and third recordings of the first group: two runs of one.
    std::vector<ByteRange> allowed = {Header(0), Header(2)};
    testsupport::ImageSnapshot before = Snap();
    Choose({0, 2});
    WaitForJob();
    std::vector<ByteRange> diff = testsupport::DifferingRanges(before, Snap());
    EXPECT_TRUE(testsupport::Outside(diff, allowed).empty()) << testsupport::Describe(Outside(diff, allowed));
    for (const ByteRange& header : allowed)
        EXPECT_EQ(m_card.Bytes(header.begin, zrfs::kSectorSize), std::vector<uint8_t>(zrfs::kSectorSize, 0));
    ReloadTable(4);
    EXPECT_EQ(host.table.Groups().size(), 3u);

    // The second of the locked group: its header goes and its lock byte with it,
    // the first keeps both.
    owner.Clear();
    host.selected = 1;
    ASSERT_EQ(host.table.Groups()[1].firstClip, 1);
    allowed = {LockByte(2), Header(2)};
    const ByteRange keptLock = LockByte(1);
    before = Snap();
    Choose({1});
    WaitForJob();
    diff = testsupport::DifferingRanges(before, Snap());
    EXPECT_TRUE(testsupport::Outside(diff, allowed).empty()) << testsupport::Describe(Outside(diff, allowed));
    EXPECT_EQ(m_card.Bytes(LockByte(2).begin, 1)[0], 0);
    EXPECT_EQ(m_card.Bytes(keptLock.begin, 1)[0], 0x0A);
    ReloadTable(3);
    EXPECT_TRUE(IsLocked(host.table.Clip(1)));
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
