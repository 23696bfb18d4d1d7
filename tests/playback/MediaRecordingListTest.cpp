// The media player's recording lists: from a folder, dropped paths, one file and
// the card's file table; sorted by recording time and grouped by key.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "MediaTestSupport.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/QDiskSystem.h"
#include "support/AviBuilder.h"
#include "support/TestCard.h"
#include "support/TraceCapture.h"

namespace zrtest {
namespace {

// Sets just the three fields that sorting and grouping are checked on; the rest of the entry stays
// value-initialised.
ZRFileInfo Entry(ZrTime time, uint16_t group, const char* name)
{
    ZRFileInfo e{};
    e.time = time;
    e.group = group;
    e.path = name;
    return e;
}

std::vector<std::string> Paths(const std::vector<ZRFileInfo>& files)
{
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.path);
    return out;
}

// ---- order and groups

struct OrderCase {
    const char* name;
    std::vector<ZRFileInfo> in;
    // Expected paths after SortByTime alone; grouped holds those after GroupRecordings has run on
    // that sorted list.
    std::vector<std::string> sorted;
    std::vector<std::string> grouped;
};

class RecordingOrder : public testing::TestWithParam<OrderCase> {};

// The two steps run on one vector, so grouping sees time order, not input order. A group takes the
// place of its earliest recording, and inside it time order stays.
TEST_P(RecordingOrder, SortsByTimeThenGathersGroupsBehindTheirFirstRecording)
{
    std::vector<ZRFileInfo> files = GetParam().in;
    SortByTime(files);
    EXPECT_EQ(Paths(files), GetParam().sorted);
    GroupRecordings(files);
    EXPECT_EQ(Paths(files), GetParam().grouped);
}

// Times read year since 2000, month, day, hour, minute, second. In the interleaved case sorting
// gives t0(9), t1(1), t2(9), t3(1), t4(9). Key 9 comes first because t0 opens it, so t2 and t4
// move up behind t0 and t1, t3 follow. The numeric order of keys plays no part. Equal times must
// keep input order and neither entry may be dropped as a duplicate. The lambda turns the case name
// into part of the test name, so names must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingOrder,
    testing::Values(OrderCase{"AcrossMidnightAndNewYear",
                              {Entry({25, 1, 1, 0, 0, 5}, 1, "c"), Entry({24, 12, 31, 23, 59, 58}, 1, "b"),
                               Entry({24, 12, 31, 23, 0, 0}, 2, "a")},
                              {"a", "b", "c"},
                              {"a", "b", "c"}},
                    OrderCase{"InterleavedKeysKeepTimeOrderInsideGroups",
                              {Entry({24, 5, 17, 8, 3, 0}, 1, "t3"), Entry({24, 5, 17, 8, 1, 0}, 1, "t1"),
                               Entry({24, 5, 17, 8, 2, 0}, 9, "t2"), Entry({24, 5, 17, 8, 4, 0}, 9, "t4"),
                               Entry({24, 5, 17, 8, 0, 0}, 9, "t0")},
                              {"t0", "t1", "t2", "t3", "t4"},
                              {"t0", "t2", "t4", "t1", "t3"}},
                    OrderCase{"EqualTimesBothStay",
                              {Entry({24, 5, 17, 8, 0, 0}, 0, "x"), Entry({24, 5, 17, 8, 0, 0}, 0, "y")},
                              {"x", "y"},
                              {"x", "y"}},
                    // Daylight saving begins at 02:00 on 2024-03-31 in Berlin: wall-clock order still holds.
                    OrderCase{"AcrossTheClockChange",
                              {Entry({24, 3, 31, 3, 0, 0}, 0, "after"), Entry({24, 3, 31, 1, 59, 0}, 0, "before")},
                              {"before", "after"},
                              {"before", "after"}},
                    OrderCase{"Empty", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer comes from the text of the path: none of these folders is created first. Without a
// separator the answer is no, which covers a bare name and the empty string.
TEST(FolderPath, ASeparatorNearerTheEndThanAnyDotMeansAFolder)
{
    EXPECT_TRUE(MediaPlayCtrl::IsFolderPath("/media/rec"));
    EXPECT_TRUE(MediaPlayCtrl::IsFolderPath("/media/rec/"));
    // The last dot is at index 8 and the last backslash at index 13, so a dotted parent folder
    // does not turn the path into a file.
    EXPECT_TRUE(MediaPlayCtrl::IsFolderPath("C:\\trips.2024\\may"));
    EXPECT_FALSE(MediaPlayCtrl::IsFolderPath("/media/rec/a.avi"));
    EXPECT_FALSE(MediaPlayCtrl::IsFolderPath("rec"));
    EXPECT_FALSE(MediaPlayCtrl::IsFolderPath(""));
}

// ---- disk files

class DiskListTest : public testing::Test {
protected:
    // Returns the path joined with a slash, the same form the list entries are compared with. A
    // fatal failure inside WriteDiskRecording leaves that helper alone, so the path is returned
    // even then.
    std::string Write(const std::string& name, DiskRecording plan)
    {
        const std::string path = m_dir + "/" + name;
        WriteDiskRecording(path, plan);
        return path;
    }
    // All recordings share one date, so hour and minute alone decide their order. The default
    // resolution 5 passes both the folder and the single-file load; 2 passes the folder load but
    // not LoadFile, and 1 fails in a folder too.
    DiskRecording At(uint8_t hour, uint8_t minute, uint8_t resolution = 5)
    {
        DiskRecording plan;
        plan.time = {24, 5, 17, hour, minute, 0};
        plan.resolution = resolution;
        return plan;
    }
    // Walks the list as a caller would, from the first entry until a null pointer, and keeps bare
    // file names so that expectations don't depend on the temporary folder.
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        int32_t index = -1;
        for (ZRFileInfo* e = m_player.GetFirstFileInfo(&index); e; e = m_player.GetNextFileInfo(e))
            out.push_back(std::filesystem::path(e->path).filename().string());
        return out;
    }

    // Built anew for each test, since the fixture is constructed per test. The folder name is
    // shared, so emptying it first keeps one test's recordings out of the next one's count.
    std::string m_dir = FreshFolder("disk_list");
    MediaPlayCtrl m_player{nullptr};
};

// Nine directory entries go in and three come out. The accepted names differ in the case of their
// extension, and their times 8:00, 9:00 and 10:00 give the order c, b, a whatever order the folder
// is read in.
TEST_F(DiskListTest, FolderGivesOneGroupInTimeOrderOfUsableRecordings)
{
    Write("b.AVI", At(9, 0));
    Write("a.avi", At(10, 0, 2));  // one camera: accepted from a folder
    Write("c.Avi", At(8, 0));
    Write("old.avi", [&] {
        auto s = At(7, 0);
        // Shorter than the full record, so WriteDiskRecording appends a cut record after closing
        // the file.
        s.infoBytes = 20;
        return s;
    }());
    Write("none.avi", [&] {
        auto s = At(7, 0);
        s.info = false;
        return s;
    }());
    // Has a full record but a resolution the folder load turns down. That happens without the
    // missing-header message, which the trace check below relies on.
    Write("720p.avi", At(7, 30, 1));
    Write("skip.mp4", At(6, 0));
    std::filesystem::create_directory(m_dir + "/dir.avi");
    // Ten bytes are fewer than the twelve a RIFF file needs for its tag, size and form type.
    WriteFile(m_dir + "/broken.avi", Bytes(10, 0x52));
    // Has to exist before the load, whose messages are checked afterwards.
    testsupport::TraceCapture trace;

    EXPECT_EQ(m_player.LoadFileList(m_dir.c_str()), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.Avi", "b.AVI", "a.avi"}));
    // Starts at -1 so that the 0 checked below must have been written by GetFirstFileInfo.
    int32_t index = -1;
    const ZRFileInfo* first = m_player.GetFirstFileInfo(&index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first->path, m_dir + "/c.Avi");
    // The file itself was written with group 7, so the folder load has replaced the key.
    EXPECT_EQ(first->group, 0) << "folder files form one group";
    EXPECT_EQ(first->lock, 0);
    EXPECT_EQ(first->resolution, 5);
    EXPECT_EQ(first->fps, 30);
    EXPECT_EQ(first->totalFrames, 30u);
    EXPECT_EQ(first->sizeMiB, 0) << "a small file is under one MiB";
    // The reader gives no record shorter than 36 bytes: an old one counts as none.
    EXPECT_TRUE(trace.Contains(m_dir + "/old.avi doesn't have ZR AVI header"));
    EXPECT_TRUE(trace.Contains(m_dir + "/none.avi doesn't have ZR AVI header"));
    EXPECT_TRUE(trace.Contains(m_dir + "/broken.avi doesn't have ZR AVI header"));
    EXPECT_FALSE(trace.Contains("720p.avi"));
    EXPECT_EQ(m_player.OpenListItem(0), 0) << "the play list holds the recordings' paths";
    // Valid items are 0 to 2; 3 is one past the end.
    EXPECT_EQ(m_player.OpenListItem(3), -1);
}

// An empty result must leave nothing behind in either list: no first entry and no item to open. A
// null folder and a missing one also count as zero recordings, and GetFirstFileInfo accepts a null
// index pointer.
TEST_F(DiskListTest, FolderWithoutRecordingInfoGivesEmptyLists)
{
    Write("a.avi", [&] {
        auto s = At(7, 0);
        s.info = false;
        return s;
    }());
    EXPECT_EQ(m_player.LoadFileList(m_dir.c_str()), 0);
    EXPECT_EQ(m_player.GetFirstFileInfo(nullptr), nullptr);
    EXPECT_EQ(m_player.OpenListItem(0), -1);
    EXPECT_EQ(m_player.LoadFileList(nullptr), 0);
    EXPECT_EQ(m_player.LoadFileList((m_dir + "/missing").c_str()), 0);
}

// Both files differ in resolution alone: 2 is refused here although a folder load lists it. A
// successful LoadFile also opens the recording, while a refused one leaves the player closed.
TEST_F(DiskListTest, SingleFileMustBeATwoCameraRecordingAndOpensForPlaying)
{
    const std::string one = Write("one.avi", At(9, 0, 2));
    const std::string two = Write("two.avi", At(9, 0, 5));
    EXPECT_EQ(m_player.LoadFile(one.c_str()), 0);
    EXPECT_FALSE(m_player.IsOpen());
    EXPECT_EQ(m_player.LoadFile(two.c_str()), 1);
    EXPECT_TRUE(m_player.IsOpen());
    const ZRFileInfo* e = m_player.GetFirstFileInfo(nullptr);
    EXPECT_EQ(e->group, 7) << "a single file keeps its key";
    EXPECT_EQ(e->path, two);
    EXPECT_EQ(m_player.LoadFile((m_dir + "/missing.avi").c_str()), 0);
}

// The four dropped paths yield two entries, sorted by time and not by drop order: b at 8:00
// precedes a at 9:00. A folder is expanded when it is the sole path. The next call replaces the
// earlier entries instead of adding to them.
TEST_F(DiskListTest, DroppedPathsAppendFilesOrLoadOneFolder)
{
    const std::string a = Write("a.avi", At(9, 0));
    const std::string b = Write("b.avi", At(8, 0));
    const std::string sub = m_dir + "/sub";
    std::filesystem::create_directory(sub);
    WriteDiskRecording(sub + "/c.avi", At(7, 0));

    EXPECT_EQ(m_player.LoadPathList({a, b, m_dir + "/missing.avi", sub}), 2) << "a folder among files is no file";
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.avi", "a.avi"}));
    EXPECT_EQ(m_player.LoadPathList({sub}), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.avi"}));
    // With the card as source, disk paths are not taken, and no entry of the earlier disk list
    // remains.
    m_player.SetSourceType(kSourceCard);
    EXPECT_EQ(m_player.LoadPathList({a}), 0);
    EXPECT_EQ(m_player.GetFirstFileInfo(nullptr), nullptr);
}

// Entries are compared by address, so the pointers must stay the same while the list is walked.
// Going back to first after second was handed out must still find second. The last entry and an
// entry outside the list both give null.
TEST_F(DiskListTest, NextEntryFollowsAnyEntryGiven)
{
    for (uint8_t m = 0; m < 4; ++m)
        Write("r" + std::to_string(m) + ".avi", At(9, m));
    ASSERT_EQ(m_player.LoadFileList(m_dir.c_str()), 4);
    ZRFileInfo* first = m_player.GetFirstFileInfo(nullptr);
    ZRFileInfo* second = m_player.GetNextFileInfo(first);
    ZRFileInfo* third = m_player.GetNextFileInfo(second);
    EXPECT_EQ(m_player.GetNextFileInfo(first), second) << "out of turn: found from the start";
    EXPECT_EQ(m_player.GetNextFileInfo(second), third);
    ZRFileInfo* fourth = m_player.GetNextFileInfo(third);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(m_player.GetNextFileInfo(fourth), nullptr);
    ZRFileInfo stranger;
    EXPECT_EQ(m_player.GetNextFileInfo(&stranger), nullptr);
}

// ---- the card's file table

class CardListTest : public testing::Test {
protected:
    static zrcam::CardImageOptions Options()
    {
        zrcam::CardImageOptions o;
        // Pairs of table position and flag. Positions count from 0 while slots count from 1, so
        // these lock slots 1 and 3.
        o.lockFlags = {{0, 0x02}, {2, 0x08}};
        return o;
    }
    // Builds a recording in memory and writes it at the slot's start in the card image. With two
    // set to false the plan keeps its own default picture size. The checks are non-fatal because a
    // fatal gtest assertion can't be used in a function that returns a value.
    zrcam::SlotLayout Record(uint32_t slot, ZrTime time, uint8_t group, bool two = true, int seconds = 1,
                             int quality = 6)
    {
        zrcam::RecordingPlan plan;
        plan.seconds = seconds;
        plan.quality = quality;
        plan.time = time;
        plan.group = group;
        if (two) {
            plan.width = 1280;
            plan.height = 480;
            plan.twoCameras = true;
        }
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
        EXPECT_TRUE(layout.error.empty()) << layout.error;
        EXPECT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), slot), layout), 0);
        return layout;
    }
    // Runs before the fixture's members are destroyed, so the global disk system lets go of the
    // card image while m_card still exists. It also runs after a failed ASSERT, which keeps an
    // open disk from reaching the next test.
    void TearDown() override { theQDiskSystem.CloseAll(); }

    testsupport::TestCard m_card{Options()};
    MediaPlayCtrl m_player{nullptr};
};

TEST_F(CardListTest, RecordedSlotsInTimeOrderByGroupWithLocksAndPositions)
{
    ASSERT_TRUE(m_card.Ready()) << m_card.Why();
    Record(1, {24, 12, 31, 23, 59, 30}, 3);         // position 0, locked 0x02
    Record(2, {25, 1, 1, 0, 0, 30}, 3);             // after midnight, same group
    Record(3, {24, 12, 31, 23, 59, 50}, 4, false);  // position 2, locked 0x08
    Record(5, {24, 12, 31, 22, 0, 0}, 4);
    // Slot 4 is damaged: its header sector carries no AVI.
    m_card.Patch(zrfs::SlotStart(m_card.Volume(), 4), "RIFX", 4);
    ASSERT_EQ(theQDiskSystem.Init(m_card.Letter()), QDiskSystem::kOpened);
    m_player.SetSourceType(kSourceCard);
    testsupport::TraceCapture trace;

    // The card list needs no folder, so null is right here, while with a disk source it gives an
    // empty list.
    ASSERT_EQ(m_player.LoadFileList(nullptr), 4);
    struct Want {
        const char* name;
        uint8_t position, lock, resolution;
        uint16_t group;
    };
    // By time the slots run 5 (22:00:00, group 4), 1 (23:59:30, group 3), 3 (23:59:50, group 4), 2
    // (00:00:30, group 3). Group 4 opens first and pulls slot 3 up behind slot 5, then group 3
    // follows. A name carries the slot number and the position is one less: PICT0005 is at 4.
    const Want want[] = {{"PICT0005", 4, 0x00, 5, 4},
                         {"PICT0003", 2, 0x08, 2, 4},
                         {"PICT0001", 0, 0x02, 5, 3},
                         {"PICT0002", 1, 0x00, 5, 3}};
    size_t i = 0;
    for (ZRFileInfo* e = m_player.GetFirstFileInfo(nullptr); e; e = m_player.GetNextFileInfo(e), ++i) {
        // Stops before want is read past its end if the list is too long; the count after the loop
        // catches one that is too short.
        ASSERT_LT(i, std::size(want));
        EXPECT_EQ(e->path, want[i].name);
        EXPECT_EQ(e->tablePosition, want[i].position) << e->path;
        EXPECT_EQ(e->lock, want[i].lock) << e->path;
        EXPECT_EQ(e->resolution, want[i].resolution) << e->path;
        EXPECT_EQ(e->group, want[i].group) << e->path;
        EXPECT_EQ(e->totalFrames, 30u) << e->path;
        // 0x8000000 is 128 MiB, the same for these one-second recordings, so it does not tell how
        // much was recorded.
        EXPECT_EQ(e->entrySize, 0x8000000) << e->path;
    }
    EXPECT_EQ(i, 4u);
    EXPECT_TRUE(trace.Contains("PICT0004 is not ZR AVI format"));
    EXPECT_TRUE(trace.Contains("PICT0006 is not ZR AVI format")) << "never recorded";

    // Resolution 2 is refused for a single disk file but accepted here. The card load lists the
    // recording without opening it.
    EXPECT_EQ(m_player.LoadFile("PICT0003"), 1) << "a card file is listed whatever its resolution";
    EXPECT_FALSE(m_player.IsOpen());
    EXPECT_EQ(m_player.LoadFile("PICT0004"), 0);
}

// The size column of a card recording: how far into its slot the recording
// reaches, in MiB, as the index's next-to-last entry says.
TEST_F(CardListTest, CardRecordingsCarryTheirUsedSizeFromTheIndex)
{
    ASSERT_TRUE(m_card.Ready()) << m_card.Why();
    // Quantiser 1: large frames, a few MiB in all.
    const zrcam::SlotLayout layout = Record(1, {24, 5, 17, 8, 30, 0}, 1, true, 4, 1);
    // Guards the access to pieces[2], the index, further down.
    ASSERT_GT(layout.pieces.size(), 2u);
    ASSERT_EQ(theQDiskSystem.Init(m_card.Letter()), QDiskSystem::kOpened);
    m_player.SetSourceType(kSourceCard);
    ASSERT_EQ(m_player.LoadFileList(nullptr), 1);
    const ZRFileInfo* e = m_player.GetFirstFileInfo(nullptr);
    ASSERT_NE(e, nullptr);
    // The index's next-to-last entry is the last second's last frame.
    const std::vector<uint8_t>& idx1 = layout.pieces[2].bytes;
    AVIINDEX_ENTRY last{};
    // An AVI index entry takes 16 bytes, so the next-to-last one starts 32 bytes before the end.
    // Copying avoids reading the struct through a byte pointer.
    std::memcpy(&last, idx1.data() + idx1.size() - 32, sizeof last);
    // Widened to 64 bits first so the sum can't wrap. The shift drops the part below a full MiB:
    // 3,000,000 bytes give 2.
    const uint64_t expected = (uint64_t{last.offset} + last.size + 66048) >> 20;
    // Keeps the comparison below meaningful: a size left at 0 could not pass.
    EXPECT_GE(expected, 2u) << "the recording spans several MiB";
    EXPECT_EQ(e->sizeMiB, expected);
}

}  // namespace
}  // namespace zrtest
