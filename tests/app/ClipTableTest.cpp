// The clip table and its texts: grouping, timeline and lengths as the group
// list and the timeline grid show them.
#include <gtest/gtest.h>

#include "app/main/ClipTable.h"
#include "app/main/ClipTexts.h"
#include "strings/UiLanguage.h"

namespace app {
namespace {

// One recording, filled by position. The frames have no default because the lengths are what most
// of these tests are about; the rate comes last, so a row that changes it has to spell out all the
// fields before it.
struct Rec {
    int h, m, s;
    uint32_t frames;
    uint8_t lock = 0;
    uint8_t noFrames = 0;
    uint16_t group = 1;
    uint8_t fps = 25;
};

// The frames go in as given, even with noFrames set, so a row for a damaged recording must state
// its 0 itself.
ZRFileInfo Info(const Rec& r)
{
    ZRFileInfo info{};
    info.time = ZrTime{26, 7, 14, static_cast<uint8_t>(r.h), static_cast<uint8_t>(r.m), static_cast<uint8_t>(r.s)};
    info.totalFrames = r.frames;
    info.fps = r.fps;
    info.lock = r.lock;
    info.noFrames = r.noFrames;
    info.group = r.group;
    info.resolution = 5;
    info.sizeMiB = 70;
    return info;
}

ClipTable Table(std::initializer_list<Rec> recs)
{
    std::vector<ZRFileInfo> files;
    for (const Rec& r : recs)
        files.push_back(Info(r));
    ClipTable table;
    EXPECT_TRUE(table.Fill(files));
    return table;
}

// The row texts are compared in English, so the process-wide language is set before each test.
class ClipTableTest : public testing::Test {
protected:
    void SetUp() override { SetUiLanguage(1033); }
};

// ---- grouping -------------------------------------------------------------

struct SplitCase {
    // Two recordings and the number of groups they must fall into, 1 or 2.
    const char* name;
    Rec first, second;
    size_t groups;
};

TEST_F(ClipTableTest, GroupsSplitByGapDamageKeyAndLock)
{
    // 1500 frames at 25 a second are 60 seconds, so the first recording ends at 10:01:00. A start
    // up to two seconds later stays in the group and the third second splits it. 1510 frames are
    // 60.4 seconds and count as 61, which moves the limit by one: 10:01:03 still joins, 10:01:04
    // does not. Either lock flag makes a recording locked, so a manual and an event lock do not
    // split.
    const SplitCase cases[] = {
        {"two seconds apart", {10, 0, 0, 1500}, {10, 1, 2, 1500}, 1},
        {"three seconds apart", {10, 0, 0, 1500}, {10, 1, 3, 1500}, 2},
        {"overlap", {10, 0, 0, 1500}, {10, 0, 30, 1500}, 1},
        {"fraction counts a second", {10, 0, 0, 1510}, {10, 1, 3, 1500}, 1},
        {"fraction, past it", {10, 0, 0, 1510}, {10, 1, 4, 1500}, 2},
        {"no frames", {10, 0, 0, 1500}, {10, 1, 0, 0, 0, 1}, 2},
        {"other group key", {10, 0, 0, 1500}, {10, 1, 0, 1500, 0, 0, 2}, 2},
        {"locked after unlocked", {10, 0, 0, 1500}, {10, 1, 0, 1500, kLockEvent}, 2},
        {"both locked", {10, 0, 0, 1500, kLockManual}, {10, 1, 0, 1500, kLockEvent}, 1},
    };
    for (const SplitCase& c : cases) {
        const ClipTable table = Table({c.first, c.second});
        EXPECT_EQ(table.Groups().size(), c.groups) << c.name;
        // With two recordings the second one's group number is 0 when it joined and 1 when it
        // opened a group, and only in the latter case is it marked as the first.
        EXPECT_EQ(int32_t{table.Clip(1).group}, static_cast<int32_t>(c.groups - 1)) << c.name;
        EXPECT_EQ(int32_t{table.Clip(1).firstOfGroup}, c.groups == 2 ? 1 : 0) << c.name;
    }
}

TEST_F(ClipTableTest, EndFractionAndTimelineLayRecordingsEndToEnd)
{
    const ClipTable table = Table({{10, 0, 0, 1510}, {10, 1, 1, 1510}, {10, 2, 2, 1500}});
    const CLIP_ITEM a = table.Clip(0);
    const int64_t start = a.start, end = a.end, timelineStart = a.timelineStart, timelineEnd = a.timelineEnd;
    // 1510 frames are 60.4 seconds: the end takes the whole 60 and the 0.4 is kept apart as the
    // fraction.
    EXPECT_EQ(end, start + 60);
    EXPECT_NEAR(double{a.fraction}, 0.4, 1e-9);
    EXPECT_EQ(timelineStart, start);
    EXPECT_EQ(timelineEnd, start + 60);
    // The second's own fraction of 0.4 adds a second on the timeline; the third's 0 does not.
    EXPECT_EQ(int64_t{table.Clip(1).timelineStart}, a.timelineEnd + 1);
    EXPECT_EQ(int64_t{table.Clip(1).timelineEnd}, a.timelineEnd + 61);
    // By the clock the third recording starts at 10:02:02, a second after the second one's end at
    // 10:02:01. The timeline drops that gap and starts it right at that end.
    EXPECT_EQ(int64_t{table.Clip(2).timelineStart}, int64_t{table.Clip(1).timelineEnd});
    EXPECT_DOUBLE_EQ(double{table.Clip(2).duration}, 60.0);
}

TEST_F(ClipTableTest, ARecordingWithoutFramesOrRateEndsAtZero)
{
    // The first has no frames and is marked so; the second has 500 frames but a rate of 0.
    const ClipTable table = Table({{10, 0, 0, 0, 0, 1}, {11, 0, 0, 500, 0, 0, 1, 0}});
    // The end is 0 itself, not the start time, so end minus start is negative for such a
    // recording.
    EXPECT_EQ(int64_t{table.Clip(0).end}, 0);
    EXPECT_EQ(int64_t{table.Clip(0).timelineEnd}, 0);
    // A rate of 0 gives no time rather than a division by zero.
    EXPECT_EQ(int64_t{table.Clip(1).end}, int64_t{table.Clip(1).start});
    EXPECT_EQ(double{table.Clip(1).fraction}, 0.0);
}

TEST_F(ClipTableTest, ALongListIsCutAtTheTable)
{
    std::vector<ZRFileInfo> files(ClipTable::kCapacity + 44, Info({10, 0, 0, 1500}));
    ClipTable table;
    // The result reports the cut, but the table is still filled with as many recordings as it can
    // hold.
    EXPECT_FALSE(table.Fill(files));
    EXPECT_EQ(table.Count(), ClipTable::kCapacity);
    EXPECT_EQ(table.LastIndex(), ClipTable::kCapacity - 1);
    table.Clear();
    // An empty table has no last index, and -1 keeps a loop up to and including it from running.
    EXPECT_EQ(table.LastIndex(), -1);
}

// ---- group list rows ------------------------------------------------------

TEST_F(ClipTableTest, GroupRowsShowMarksLengthAndSize)
{
    const ClipTable table =
        Table({{10, 0, 0, 1500}, {10, 1, 1, 1475}, {11, 0, 0, 1500, kLockEvent}, {12, 0, 0, 0, 0, 1}});
    ASSERT_EQ(table.Groups().size(), 3u);
    const GroupRowTexts plain = GroupRow(table, 0);
    EXPECT_EQ(plain.columns[0], "001");
    EXPECT_EQ(plain.columns[1], "2CH");
    EXPECT_EQ(plain.columns[2], "2026/07/14 10:00:00");
    // The length runs from the first start to the last end, 10:00:00 to 10:02:00. Adding the
    // recordings, 60 and 59 seconds, would give a second less, as there is a gap of one second
    // between them.
    EXPECT_EQ(plain.columns[3], "00:02:00");
    EXPECT_EQ(plain.columns[4], "140 MB");
    EXPECT_EQ(plain.image, GroupImage::kNone);
    const GroupRowTexts locked = GroupRow(table, 1);
    EXPECT_EQ(locked.columns[0], "002 -Locked");
    EXPECT_EQ(locked.image, GroupImage::kLocked);
    // A damaged recording has no end, so its group's length is negative and not shown.
    const GroupRowTexts damaged = GroupRow(table, 2);
    EXPECT_EQ(damaged.columns[0], "003 -Damaged");
    EXPECT_EQ(damaged.image, GroupImage::kDamaged);
    EXPECT_EQ(damaged.columns[3], "");
    // The recording does have a size of 70, but a negative length blanks the size along with the
    // length.
    EXPECT_EQ(damaged.columns[4], "");
}

TEST_F(ClipTableTest, LengthAndSizeTexts)
{
    // The size passed in is 7 each time. A length of 0 shows 1 MB in its place, and a negative
    // length shows neither text. Hours do not wrap into days: 360000 / 3600 = 100.
    const struct {
        int64_t seconds;
        const char* length;
        const char* size;
    } cases[] = {{0, "00:00:00", "1 MB"},
                 {59, "00:00:59", "7 MB"},
                 {3661, "01:01:01", "7 MB"},
                 {-5, "", ""},
                 {360000, "100:00:00", "7 MB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GroupLengthText(c.seconds), c.length) << c.seconds;
        EXPECT_EQ(GroupSizeText(c.seconds, 7), c.size) << c.seconds;
    }
    // Names exist for 1 to 6; the numbers on either side give an empty text rather than a read
    // outside the names.
    EXPECT_EQ(ResolutionName(1), "HD");
    EXPECT_EQ(ResolutionName(6), "WVGA");
    EXPECT_EQ(ResolutionName(0), "");
    EXPECT_EQ(ResolutionName(7), "");
}

// ---- timeline lines ---------------------------------------------------------

TEST_F(ClipTableTest, TimelineLinesNumberRecordingsWithinTheirGroups)
{
    // The hour between the third and fourth recordings starts a second group, where the numbering
    // begins again at 1.
    const ClipTable table =
        Table({{10, 0, 0, 1500}, {10, 1, 0, 1500}, {10, 2, 0, 1500}, {11, 0, 0, 1500}, {11, 1, 0, 1500}});
    const char* expected[] = {"G1-1", "G1-2", "G1-3", "G2-1", "G2-2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GridLine(table, i).columns[0], expected[i]);
    EXPECT_EQ(GridLine(table, 0).columns[1], "        2026/07/14  10:00:00 ");
}

TEST_F(ClipTableTest, TimelineLinesMarkLocksAndDamage)
{
    // The lock picks the image, 3, 4 or 5, and damage shows its own image 2 only when there is no
    // lock. For the colours damage wins: the last row has the locked image 4 with the damaged
    // colours. A plain line is indented by eight blanks, a marked one by a single blank before the
    // year.
    const struct {
        uint8_t lock, noFrames;
        int image;
        LineColours colours;
        const char* prefix;
    } cases[] = {
        {0, 0, -1, LineColours::kPlain, "        "},    {kLockManual, 0, 3, LineColours::kLocked, " 2"},
        {kLockEvent, 0, 4, LineColours::kLocked, " 2"}, {kLockManual | kLockEvent, 0, 5, LineColours::kLocked, " 2"},
        {0, 1, 2, LineColours::kDamaged, " 2"},         {kLockEvent, 1, 4, LineColours::kDamaged, " 2"},
    };
    for (const auto& c : cases) {
        const ClipTable table = Table({{10, 0, 0, c.noFrames ? 0u : 1500u, c.lock, c.noFrames}});
        const GridLineTexts line = GridLine(table, 0);
        EXPECT_EQ(line.image, c.image) << int(c.lock) << "/" << int(c.noFrames);
        EXPECT_EQ(line.colours, c.colours) << int(c.lock) << "/" << int(c.noFrames);
        // Searching backwards from position 0 can only match at the very start, so this checks how
        // the text begins.
        EXPECT_EQ(line.columns[1].rfind(c.prefix, 0), 0u) << line.columns[1];
    }
}

TEST_F(ClipTableTest, RecordedTimeIsShownAsTheCameraWroteIt)
{
    // A summer recording in a zone with daylight saving: the wall-clock fields come back unchanged.
    ZRFileInfo summer = Info({23, 59, 59, 1500});
    ZRFileInfo winter = Info({0, 30, 0, 1500});
    winter.time.month = 1;
    ClipTable table;
    // Both times lie close to midnight, so a shift of one hour for daylight saving would change
    // the date as well as the hour. A January and a July day stand side by side because such a
    // shift would apply to only one of them.
    table.Fill({winter, summer});
    EXPECT_EQ(FormatRecordedTime(table.RecordedTime(0)), "2026/01/14 00:30:00");
    EXPECT_EQ(FormatRecordedTime(table.RecordedTime(1)), "2026/07/14 23:59:59");
}

}  // namespace
}  // namespace app
