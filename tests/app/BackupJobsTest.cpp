// The backup dialog's rows and the job records, as tables over clip tables
// made from list entries: which recordings a record covers, its output name,
// its counts, the progress step, and names that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/BackupJobs.h"
#include "app/dialogs/BackupRows.h"
#include "app/main/ClipTable.h"
#include "strings/UiLanguage.h"

namespace app {
namespace {

// One recording to put in a table. The tests fill it by position, so the order of the fields
// matters: {10, 8, 0, 0, 0, 1} is a damaged recording at 10:08:00 with no frames, no lock and
// noFrames set.
struct Rec {
    int h, m, s;
    uint32_t frames = 50;  // two seconds at 25
    uint8_t lock = 0;
    uint8_t noFrames = 0;
    uint16_t group = 1;
    uint16_t sizeMiB = 70;
};

// One table row per Rec; entry bytes count down from 200, so that a record
// that took a list index for a table position would show.
ClipTable Table(const std::vector<Rec>& recs, ZrTime day = ZrTime{26, 7, 14, 0, 0, 0})
{
    std::vector<ZRFileInfo> files;
    for (size_t i = 0; i < recs.size(); ++i) {
        const Rec& r = recs[i];
        ZRFileInfo info{};
        info.time = day;
        info.time.hour = static_cast<uint8_t>(r.h);
        info.time.minute = static_cast<uint8_t>(r.m);
        info.time.second = static_cast<uint8_t>(r.s);
        // A damaged recording never keeps the default 50 frames, so its length is 0 whatever the
        // row says.
        info.totalFrames = r.noFrames ? 0 : r.frames;
        info.fps = 25;
        info.lock = r.lock;
        info.noFrames = r.noFrames;
        info.group = r.group;
        info.resolution = 5;
        info.sizeMiB = r.sizeMiB;
        // Index 0 gets 200 and index 11 gets 189, which is where the `entry` numbers expected
        // below come from. The byte reaches 0 at index 200, so longer tables would wrap.
        info.tablePosition = static_cast<uint8_t>(200 - i);
        files.push_back(info);
    }
    ClipTable table;
    // Fill returns false when it has to cut the list; the indices used by the tests count on a
    // table that holds every row.
    EXPECT_TRUE(table.Fill(files));
    return table;
}

// `n` recordings of two seconds back to back from 10:00:00.
std::vector<Rec> Clips(int n, int startMinute = 0, uint8_t lock = 0)
{
    std::vector<Rec> recs;
    // The seconds carry into the minute: i = 30 gives 60 seconds, so that recording starts at
    // 10:01:00.
    for (int i = 0; i < n; ++i)
        recs.push_back({10, startMinute + (2 * i) / 60, (2 * i) % 60, 50, lock});
    return recs;
}

// Puts the parts one after another without marking where they meet. The groups come from the table
// itself, through a time gap, a change of lock or a damaged recording, so parts meant as separate
// groups must differ in one of these.
std::vector<Rec> Join(std::vector<std::vector<Rec>> parts)
{
    std::vector<Rec> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// `at` throws on a row past `n`, so a wrong index in a test fails instead of writing outside the
// vector.
std::vector<bool> Ticks(size_t n, std::initializer_list<size_t> on)
{
    std::vector<bool> t(n);
    for (size_t i : on)
        t.at(i) = true;
    return t;
}

// What one record must hold. `first` is the table index where the run starts and `count` its
// length, while `entry` is the table position byte of that first recording. `clip` is 0 except in
// repair records, where it equals `first`.
struct Expected {
    int32_t entry, clip, first, count;
    std::string base;
};

// Compares the records one by one. `want` must not be empty, because its last element is read at
// the end.
void ExpectRecords(const JobRecords& got, const std::vector<Expected>& want)
{
    ASSERT_EQ(got.status, RecordsStatus::kBuilt);
    // The count has to match before the loop, which would otherwise read records that were not
    // built. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.count, static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const SaveJobRecord& r = got.block.Records()[i];
        EXPECT_EQ(r.entry, want[i].entry) << i;
        EXPECT_EQ(r.clip, want[i].clip) << i;
        EXPECT_EQ(r.first, want[i].first) << i;
        EXPECT_EQ(r.count, want[i].count) << i;
        EXPECT_EQ(OutputBase(r), want[i].base) << i;
        EXPECT_EQ(KmlText(r), "") << i;
    }
    // With several records the result's own output name is that of the last one.
    EXPECT_EQ(got.outputName, want.back().base);
}

// The expected texts are the English ones. The language is a process-wide value that starts at 0
// and that another test may have changed, so it is set before each test.
class BackupJobs : public testing::Test {
protected:
    void SetUp() override { SetUiLanguage(1033); }
};

// ---- the rows the dialog offers ---------------------------------------------------

TEST_F(BackupJobs, RowsByModeKeepTheirOwnClipIndex)
{
    // Groups: 0 plain (3), 1 locked (2), 2 damaged, 3 plain (2), 4 damaged.
    const ClipTable table =
        Table(Join({Clips(3), Clips(2, 5, kLockEvent), {{10, 8, 0, 0, 0, 1}}, Clips(2, 10), {{10, 12, 0, 0, 0, 1}}}));
    // The rows below name groups by number, so the split has to be as described before they mean
    // anything. The clips are 0-2, 3-4, 5, 6-7 and 8.
    ASSERT_EQ(table.Groups().size(), 5u);
    struct Case {
        const char* name;
        JobKind kind;
        int group;
        std::vector<int> clips;
        std::vector<int> images;
    };
    // An unlock offers rows only for a locked group, and a repair ignores the selected group
    // altogether, even -1. For the other kinds a group of -1 or past the list gives no rows.
    const Case cases[] = {
        {"export, plain group", JobKind::kExport, 0, {0, 1, 2}, {0, 0, 0}},
        {"export, locked group", JobKind::kExport, 1, {3, 4}, {1, 1}},
        {"delete, last group", JobKind::kDelete, 3, {6, 7}, {0, 0}},
        {"unlock, locked group", JobKind::kUnlock, 1, {3, 4}, {1, 1}},
        {"unlock, plain group", JobKind::kUnlock, 0, {}, {}},
        {"repair: every damaged one, whatever is selected", JobKind::kRepair, 0, {5, 8}, {0, 0}},
        {"repair with nothing selected", JobKind::kRepair, -1, {5, 8}, {0, 0}},
        {"nothing selected", JobKind::kExport, -1, {}, {}},
        {"a group past the list", JobKind::kKml, 9, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<BackupRow> rows = BackupRows(table, c.kind, c.group);
        std::vector<int> clips, images;
        for (const BackupRow& r : rows) {
            // `clip` is an index into the whole table, not the row's number: the two rows of group
            // 3 carry 6 and 7, not 0 and 1.
            clips.push_back(r.clip);
            images.push_back(r.image);
        }
        EXPECT_EQ(clips, c.clips) << c.name;
        EXPECT_EQ(images, c.images) << c.name;
    }
}

TEST_F(BackupJobs, RowTextsAndValues)
{
    // Three groups on the last day of the year: two locked recordings, one of 125 frames that runs
    // past midnight, and a damaged one that starts before the second has ended.
    const ClipTable table = Table(Join({Clips(2, 0, kLockManual), {{23, 59, 58, 125}}, {{23, 59, 59, 0, 0, 1}}}),
                                  ZrTime{26, 12, 31, 0, 0, 0});
    const std::vector<BackupRow> locked = BackupRows(table, JobKind::kUnlock, 0);
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[1].columns, (std::array<std::string, 3>{"G1-2", "2026/12/31 10:00:02", "2026/12/31 10:00:04"}));
    // Outside a repair the value is the recording's size, here the default 70.
    EXPECT_EQ(locked[1].value, 70);

    // The end is the camera's clock plus the recording's length, over a year's end.
    const std::vector<BackupRow> late = BackupRows(table, JobKind::kExport, 1);
    ASSERT_EQ(late.size(), 1u);
    // 125 frames at 25 a second are five seconds, so 23:59:58 ends at 00:00:03 on the first day of
    // the next year.
    EXPECT_EQ(late[0].columns, (std::array<std::string, 3>{"G2-1", "2026/12/31 23:59:58", "2027/01/01 00:00:03"}));

    // Repair rows: the group number, no end, the duration as the value.
    const std::vector<BackupRow> damaged = BackupRows(table, JobKind::kRepair, 0);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].columns, (std::array<std::string, 3>{"3", "2026/12/31 23:59:59", "??: ??: ??"}));
    EXPECT_EQ(damaged[0].value, 0);
    // A damaged recording listed for an export has no end either.
    EXPECT_EQ(BackupRows(table, JobKind::kExport, 2).at(0).columns[2], "??: ??: ??");
    EXPECT_TRUE(AnyLocked(table, locked));
    EXPECT_FALSE(AnyLocked(table, late));
}

TEST_F(BackupJobs, SizeLabel)
{
    // The three recordings follow each other without a gap, so they form one group, with sizes of
    // 70, 0 and 33.
    const ClipTable table =
        Table(Join({{{10, 0, 0, 50, 0, 0, 1, 70}, {10, 0, 2, 50, 0, 0, 1, 0}, {10, 0, 4, 50, 0, 0, 1, 33}}}));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kExport, 0);
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        JobKind kind;
        std::vector<bool> ticked;
        const char* text;
    };
    // The sizes of the ticked rows are added up, 70 + 0 + 33 = 103, and only a sum of 0 is raised
    // to 1: the middle row alone shows 1 but adds nothing to the 103. With no row ticked, or for a
    // repair, a question mark takes the place of the number.
    const Case cases[] = {
        {JobKind::kExport, {false, false, false}, "?   MB"},
        {JobKind::kExport, {true, false, false}, "70  MB"},
        {JobKind::kExport, {true, true, true}, "103  MB"},
        {JobKind::kExport, {false, true, false}, "1  MB"},  // ticked, of no size
        {JobKind::kDelete, {false, false, true}, "33  MB"},
        {JobKind::kRepair, {true, false, false}, "?   MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeLabelText(c.kind, rows, c.ticked), c.text);
    // Before any tick the label is a fixed text with three blanks, where a computed size has two;
    // the comparison is exact, so the blanks count.
    EXPECT_EQ(InitialSizeLabelText(JobKind::kExport), "0   MB");
    EXPECT_EQ(InitialSizeLabelText(JobKind::kUnlock), "0   MB");
    EXPECT_EQ(InitialSizeLabelText(JobKind::kRepair), "?   MB");
    EXPECT_EQ(InitialSizeLabelText(JobKind::kKml), "");
}

// ---- records from the dialog's ticks -----------------------------------------------

TEST_F(BackupJobs, TickedRowsBecomeOneRecordPerRunOfRecordings)
{
    // Group 1 begins at clip 10; its second, third and fifth rows are ticked.
    const ClipTable table = Table(Join({Clips(10), Clips(6, 30)}));
    // The records must count from here and not from 0, which a group at the start of the table
    // would not show.
    ASSERT_EQ(table.Groups().at(1).firstClip, 10);
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kExport, 1);
    // Rows 1 and 2 are clips 11 and 12 and join into one run; row 3 is not ticked, so row 4, clip
    // 14, starts a second record. Their names carry the start of the first recording in each run,
    // 10:30:02 and 10:30:08.
    const JobRecords got =
        BuildBackupRecords(table, JobKind::kExport, rows, Ticks(rows.size(), {1, 2, 4}), "E/Backup/");
    ExpectRecords(got,
                  {{189, 0, 11, 2, "E/Backup/F2026-07-14-10-30-02"}, {186, 0, 14, 1, "E/Backup/F2026-07-14-10-30-08"}});
    // Rows() gives the number of rows offered, six here, not the two records made from them.
    EXPECT_EQ(got.block.Rows(), rows.size());
    // Three ticked recordings of two seconds each.
    EXPECT_DOUBLE_EQ(got.totalSeconds, 6.0);

    // Every row ticked is one record; nothing ticked is no job.
    ExpectRecords(BuildBackupRecords(table, JobKind::kDelete, rows, std::vector<bool>(rows.size(), true), "/b/"),
                  {{190, 0, 10, 6, "/b/F2026-07-14-10-30-00"}});
    EXPECT_EQ(BuildBackupRecords(table, JobKind::kExport, rows, Ticks(rows.size(), {}), "/b/").status,
              RecordsStatus::kEmpty);
}

TEST_F(BackupJobs, ARunLongerThanAnExportFileStaysOneRecord)
{
    // The export cuts its files itself (14 recordings at most); a record is a run.
    const ClipTable table = Table(Clips(20));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kExport, 0);
    ExpectRecords(BuildBackupRecords(table, JobKind::kExport, rows, std::vector<bool>(20, true), "/b/"),
                  {{200, 0, 0, 20, "/b/F2026-07-14-10-00-00"}});
}

TEST_F(BackupJobs, RepairRecordsOnePerDamagedRecordingAtItsOwnPlace)
{
    // Two damaged recordings side by side in the table, one later: rows 0, 1, 2.
    const ClipTable table =
        Table(Join({Clips(3), {{10, 8, 0, 0, 0, 1}, {10, 9, 0, 0, 0, 1}}, Clips(2, 20), {{10, 30, 0, 0, 0, 1}}}));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kRepair, 0);
    ASSERT_EQ(rows.size(), 3u);
    // Clips 3 and 4 lie side by side and would be one run in an export; a repair keeps a record
    // for each. The row number is no use as a place either: row 2 is clip 7.
    const JobRecords got = BuildBackupRecords(table, JobKind::kRepair, rows, Ticks(3, {0, 1, 2}), "/b/");
    ExpectRecords(got, {{197, 3, 3, 1, "/b/F2026-07-14-10-08-00"},
                        {196, 4, 4, 1, "/b/F2026-07-14-10-09-00"},
                        {193, 7, 7, 1, "/b/F2026-07-14-10-30-00"}});
    EXPECT_DOUBLE_EQ(got.totalSeconds, 0.0) << "recordings without frames add no time";
}

TEST_F(BackupJobs, UnlockRecordsOfALockedGroupAfterOthers)
{
    // The locked group starts at clip 4, and each of its recordings has both lock flags set, which
    // must not give a row twice.
    const ClipTable table = Table(Join({Clips(4), Clips(3, 10, kLockManual | kLockEvent)}));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kUnlock, 1);
    ASSERT_EQ(rows.size(), 3u);
    // Row 1 is left out between the two ticked ones, so clips 4 and 6 become separate records.
    ExpectRecords(BuildBackupRecords(table, JobKind::kUnlock, rows, Ticks(3, {0, 2}), "/b/"),
                  {{196, 0, 4, 1, "/b/F2026-07-14-10-10-00"}, {194, 0, 6, 1, "/b/F2026-07-14-10-10-04"}});
}

TEST_F(BackupJobs, ANameThatDoesNotFitTheRecordIsRefused)
{
    const ClipTable table = Table(Clips(2));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kExport, 0);
    const std::vector<bool> all(rows.size(), true);
    // The field holds 253 UTF-16 units and its terminator; the time stamp takes 20.
    const std::string fits = "/" + std::string(231, 'a') + "/";
    struct Case {
        const char* name;
        std::string folder;
        RecordsStatus status;
    };
    // The limit counts UTF-16 units, not letters. In the fourth row the folder has 233 letters, as
    // many as the one that just fits, but the last of them takes two units, so the name comes to
    // 254. Text that is not valid UTF-8 is refused however short it is.
    const Case cases[] = {
        {"253 units", fits, RecordsStatus::kBuilt},
        {"254 units", "/" + std::string(232, 'a') + "/", RecordsStatus::kNameDoesNotFit},
        {"two bytes a letter, one unit", "/" + std::string(229, 'a') + "\xC3\xA9/", RecordsStatus::kBuilt},
        {"one letter of two units", "/" + std::string(230, 'a') + "\xF0\x9F\x93\xB7/", RecordsStatus::kNameDoesNotFit},
        {"not UTF-8", "/\xFF/", RecordsStatus::kNameDoesNotFit},
    };
    for (const Case& c : cases) {
        const JobRecords got = BuildBackupRecords(table, JobKind::kExport, rows, all, c.folder);
        EXPECT_EQ(got.status, c.status) << c.name;
        // A refusal leaves no half-built job behind: the count is 0 and there is no record block
        // to read.
        if (c.status != RecordsStatus::kBuilt) {
            EXPECT_EQ(got.count, 0) << c.name;
            EXPECT_EQ(got.block.Records(), nullptr) << c.name;
        }
        // Records made from whole groups keep to the same limit, as their stamp is just as long.
        EXPECT_EQ(BuildGroupRecords(table, {0}, c.folder).status, c.status) << c.name;
    }
    // The longest name comes back whole, with no unit lost to the terminator.
    EXPECT_EQ(OutputBase(BuildBackupRecords(table, JobKind::kExport, rows, all, fits).block.Records()[0]).size(), 253u);
}

TEST_F(BackupJobs, ClickedRecordingAfterTheTickedOnesAreGone)
{
    // Each answer is the clicked index less the number of removed clips at or before it.
    const ClipTable table = Table(Join({Clips(3), Clips(5, 10)}));
    const std::vector<BackupRow> rows = BackupRows(table, JobKind::kDelete, 1);  // clips 3..7
    // Rows 0, 1 and 4 are clips 3, 4 and 7; two of them come before clip 6, so 6 - 2 = 4.
    EXPECT_EQ(ClickedAfterRemoval(6, rows, Ticks(5, {0, 1, 4})), 4);             // 3 and 4 go before it
    // The clicked clip counts as removed too, so the answer moves to the one before it: 6 - 1 = 5.
    EXPECT_EQ(ClickedAfterRemoval(6, rows, Ticks(5, {3})), 5);                   // itself
    EXPECT_EQ(ClickedAfterRemoval(1, rows, Ticks(5, {0, 1, 2})), 1);             // all after it
}

// ---- records from ticked groups ----------------------------------------------------------

TEST_F(BackupJobs, TickedGroupsBecomeOneRecordEachInListOrder)
{
    // Groups: 0 (3), 1 locked (2), 2 damaged (1), 3 (4).
    const ClipTable table = Table(Join({Clips(3), Clips(2, 5, kLockEvent), {{10, 8, 0, 0, 0, 1}}, Clips(4, 10)}));
    ASSERT_EQ(table.Groups().size(), 4u);
    // There is no group 7, and it is skipped without spoiling the job. Groups 1 and 3 begin at
    // clips 3 and 6, and the names start with G where those from ticked rows start with F.
    const JobRecords got = BuildGroupRecords(table, {1, 3, 7}, "/b/");
    ExpectRecords(got, {{197, 0, 3, 2, "/b/G2026-07-14-10-05-00"}, {194, 0, 6, 4, "/b/G2026-07-14-10-10-00"}});
    // As many rows as the table has groups, though only two records were made.
    EXPECT_EQ(got.block.Rows(), 4u);
    // Two and four recordings of two seconds each: 6 * 2 = 12.
    EXPECT_DOUBLE_EQ(got.totalSeconds, 12.0);
    EXPECT_EQ(BuildGroupRecords(table, {2}, "/b/").totalSeconds, 0.0);
    EXPECT_EQ(BuildGroupRecords(table, {}, "/b/").status, RecordsStatus::kEmpty);
    EXPECT_EQ(BuildGroupRecords(ClipTable(), {0}, "/b/").status, RecordsStatus::kEmpty);

    EXPECT_TRUE(GroupsHoldLocked(table, {0, 1}));
    // The damaged group 2 is not a locked one, and the numbers -1 and 9, outside the list, are
    // passed over instead of being looked up.
    EXPECT_FALSE(GroupsHoldLocked(table, {0, 2, 3, -1, 9}));
}

// ---- starting ----------------------------------------------------------------------------

TEST_F(BackupJobs, ProgressStepsNeverDivideByZero)
{
    // The records cover 3 and 1 recordings, four in all; the other fields stay zero because only
    // the counts matter here.
    SaveJobRecord records[2] = {};
    records[0].count = 3;
    records[1].count = 1;
    struct Case {
        JobKind kind;
        int count;
        double total;
        double step;
    };
    // Each kind has its own divisor: the seconds for an export, the records plus one for KML and
    // repair, the recordings covered for delete and unlock. So two KML records give 1/3 and two
    // delete records 1/(3 + 1). Wherever there is nothing to count the step is 0, and that holds
    // for a repair of no records as well, where the plus one alone would give 1.
    const Case cases[] = {
        {JobKind::kExport, 2, 40.0, 1.0 / 40}, {JobKind::kExport, 2, 0.0, 0.0},
        {JobKind::kKml, 2, 0.0, 1.0 / 3},  // once as it begins, once a record
        {JobKind::kRepair, 1, 0.0, 1.0 / 2},   {JobKind::kRepair, 3, 0.0, 1.0 / 4},
        {JobKind::kRepair, 0, 0.0, 0.0},       {JobKind::kDelete, 2, 0.0, 1.0 / 4},  // one message per recording erased
        {JobKind::kUnlock, 1, 0.0, 1.0 / 3},   {JobKind::kDelete, 0, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ProgressStep(c.kind, records, c.count, c.total), c.step) << int(c.kind);
    // Delete needs the records for its sum; without them the step is 0 even though the count says
    // two.
    EXPECT_EQ(ProgressStep(JobKind::kDelete, nullptr, 2, 0.0), 0.0);

    EXPECT_EQ(ExportChannel(JobKind::kExport, false, true), 3);
    EXPECT_EQ(ExportChannel(JobKind::kExport, true, false), 1);
    EXPECT_EQ(ExportChannel(JobKind::kKml, false, false), 2);
    // The flags that give an export channel 1 make no difference to a delete, which gets 3.
    EXPECT_EQ(ExportChannel(JobKind::kDelete, true, false), 3);
    EXPECT_EQ(ExportChannel(JobKind::kRepair, false, false), 3);
}

TEST_F(BackupJobs, NoEngineNoJob)
{
    // Without a controller the engine refuses every start; nothing waits for it.
    const ClipTable table = Table(Clips(2));
    // The records are good ones, so a refused start cannot be put down to an empty job.
    JobRecords got = BuildGroupRecords(table, {0}, "/b/");
    for (JobKind kind : {JobKind::kExport, JobKind::kKml, JobKind::kDelete, JobKind::kUnlock, JobKind::kRepair})
        EXPECT_FALSE(StartCardJob(kind, got.block.Records(), got.count, 0));
}

}  // namespace
}  // namespace app
