// The card-changing jobs on zrcam cards: repair, delete and unlock, each checked
// against the whole image before and after, byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/CardJobVolume.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRCardAVICodec.h"
#include "CardImageWriter.h"
#include "support/AviBuilder.h"
#include "support/FakeSourceOwner.h"
#include "support/FaultDevice.h"
#include "support/Ffprobe.h"
#include "support/ImageDiff.h"
#include "support/TestCard.h"

using testsupport::ByteRange;
using testsupport::Describe;
using testsupport::ImageSnapshot;
using zrtest::Bytes;

namespace {

// `entry` is the table position of the run's first recording, `first` the index of that same
// recording in the player's list and `count` the length of the run. The two differ as soon as the
// list is not in table order: Record(28, 0, 4) starts at position 28, which is listed first.
SaveJobRecord Record(int entry, int first, int count)
{
    SaveJobRecord r{};
    r.entry = entry;
    r.first = first;
    r.count = count;
    return r;
}

// Small pictures keep the slots quick to build. The frame rate stays at the plan's default of 30,
// so Short(2) holds 60 frames, the count that the repair tests expect back.
zrcam::RecordingPlan Short(int seconds = 1)
{
    zrcam::RecordingPlan plan;
    plan.width = 320;
    plan.height = 240;
    plan.seconds = seconds;
    return plan;
}

}  // namespace

// Base of the job tests. A test makes a card, puts recordings straight into its image, takes a
// snapshot, runs a job through a CSourceBoxCtx and compares a second snapshot with the first.
// `card` and `owner` are the shared state: the owner's digit tells the source which drive to scan,
// and its sink collects the messages.
class CardJobs : public testing::Test {
protected:
    void MakeCard(const zrcam::CardImageOptions& options = {},
                  testsupport::CardBackend backend = testsupport::CardBackend::kImageFile)
    {
        // The file system's handles are closed first, so that nothing still holds the old card
        // when it goes.
        theQDiskSystem.CloseAll();
        card.reset();  // its drive leaves the table before the next one joins
        card = std::make_unique<testsupport::TestCard>(options, backend);
        ASSERT_TRUE(card->Ready()) << card->Why();
        owner.digit = char('0' + card->Number());
    }
    // Runs before the members are destroyed, so the file system lets go of the card while it still
    // exists.
    void TearDown() override { theQDiskSystem.CloseAll(); }

    // Slots are numbered from 1 and table positions from 0, the same shift that turns position 0
    // into PICT0001 in PlayedFrames.
    int64_t Slot(int position) { return zrfs::SlotStart(card->Volume(), uint32_t(position + 1)); }
    int64_t LockMap() { return card->Volume().dataStart + zrfs::kLockMapOffset; }
    // The map has two bytes for each slot and the flags sit in the second: position 3 is at offset
    // 7. Between the flag bytes of two neighbours lies a byte that the jobs must leave alone.
    int64_t LockByte(int position) { return LockMap() + 2 * position + 1; }
    ByteRange SlotRange(int position) { return {Slot(position), Slot(position) + zrfs::kSlotSize}; }
    // The first sector of the slot, as a half-open range: the end is the first byte that no longer
    // belongs to it.
    ByteRange Header(int position) { return {Slot(position), Slot(position) + 512}; }

    // Writes the recording into the slot of table position `position`; its time
    // follows the position, so that the source lists the card in table order.
    // `minute` (from 8:00) replaces the position as the time where order matters.
    zrcam::SlotLayout Put(int position, zrcam::RecordingPlan plan, int minute = -1)
    {
        // Minutes run over into hours: 70 becomes 8 + 1 = 9 o'clock and 10 minutes.
        const int at = minute >= 0 ? minute : position;
        plan.time = ZrTime{24, 5, 17, uint8_t(8 + at / 60), uint8_t(at % 60), 0};
        zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
        EXPECT_TRUE(layout.error.empty()) << layout.error;
        // Written to the image file directly. The layout is returned because the repair tests need
        // it to find chunks and index inside the slot.
        EXPECT_EQ(zrcam::WriteRecording(card->ImagePath(), Slot(position), layout), 0);
        return layout;
    }
    uint32_t U32(int64_t at)
    {
        const Bytes b = card->Bytes(at, 4);
        return zrtest::GetU32(b.data());
    }
    void SetU32(int64_t at, uint32_t value) { card->Patch(at, &value, 4); }

    // Runs one job to its end on a new source (writing `devicePath` when set); the
    // messages it sent.
    std::vector<uint32_t> RunJob(int32_t code, std::vector<SaveJobRecord> records, const std::string& devicePath = "")
    {
        // Cleared first, so that the counts below see this run's messages only. The device path
        // and the job have to be set before Start, since the worker takes them up from there;
        // `records` is a copy that lives until after Close, so the worker can use it throughout.
        owner.sink.Clear();
        CSourceBoxCtx source(&owner);
        source.SetDevicePath(devicePath);
        source.SetGroupJob(records.data(), int(records.size()), code);
        const bool started = source.Start();
        EXPECT_TRUE(started);
        // Waits for the first message that can end a job, for 20000 rounds of a millisecond at the
        // least. This need not be the last message: a failed unlock sends WM_JOB_DONE and then
        // WM_SOURCE_ERROR. A timeout is not reported here, it shows as a missing message in the
        // caller's checks.
        for (int i = 0; started && i < 20000 && owner.sink.Count(WM_JOB_DONE) + owner.sink.Count(WM_SOURCE_ERROR) == 0;
             ++i)
            platform::Sleep(1);
        source.Close();  // joins the worker: every message is in
        return owner.sink.Messages();
    }
    ImageSnapshot Snap() { return ImageSnapshot::Take(card->ImagePath()); }
    // The device transfers of a start's scan, counted on a start without a job.
    int64_t ScanTransfers(testsupport::FaultPlan& plan)
    {
        // The fault devices must already be installed with this same plan, or nothing is counted.
        // Callers add the result to plan.transfers to place a fault behind the scan that the job's
        // own start repeats.
        CSourceBoxCtx source(&owner);
        const int64_t t0 = plan.transfers;
        EXPECT_TRUE(source.Start());
        source.Stop(10000);
        return plan.transfers - t0;
    }

    // Null until a test makes its card.
    std::unique_ptr<testsupport::TestCard> card;
    zrtest::FakeSourceOwner owner;
};

// ---- Unlock -------------------------------------------------------------------

TEST_F(CardJobs, UnlockClearsExactlyTheLockBytesOfLockedGroups)
{
    // A recording: its table position, its minute after 8:00 and its group key.
    struct Rec {
        int position;
        int minute;
        uint8_t group;
    };
    // Position and minute rise together and all are of one group, so the index in the player's
    // list equals the table position.
    const auto inOrder = [](int n) {
        std::vector<Rec> r;
        for (int p = 0; p < n; ++p)
            r.push_back({p, p, 1});
        return r;
    };
    const struct {
        const char* name;
        std::vector<Rec> recordings;
        // Lock byte by table position. A byte counts as locked when 0x02 or 0x08 is set: 0xF5 &
        // 0x0A is 0 and so no lock, while 0x08 alone is one.
        std::map<int, uint8_t> locks;
        std::vector<SaveJobRecord> records;
        // Positions whose lock byte has to become 0, in the order of the run. The first recording
        // decides for its whole run: with 0x00 at position 4 and 0x02 at position 5, a run from 4
        // clears neither.
        std::vector<int> cleared;
    } cases[] = {
        {"locked and unlocked groups",
         inOrder(8),
         {{1, 0x0A}, {2, 0x08}, {4, 0x00}, {5, 0x02}, {7, 0x02}},
         {Record(1, 1, 2), Record(4, 4, 2)},
         {1, 2}},
        {"either lock bit",
         inOrder(8),
         {{0, 0x02}, {3, 0x08}, {6, 0x0A}, {7, 0x01}},
         {Record(0, 0, 1), Record(3, 3, 1)},
         {0, 3}},
        {"other bits alone are no lock", inOrder(4), {{2, 0xF5}, {3, 0x0A}}, {Record(2, 2, 2)}, {}},
        // Loop recording wraps at the card's last slot (30 on this card), not at the table's end.
        {"a group that wraps round the slots",
         {{28, 0, 1}, {29, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 4, 2}},
         {{27, 0x08}, {28, 0x0A}, {29, 0x0A}, {0, 0x0A}, {1, 0x0A}, {2, 0x0A}},
         {Record(28, 0, 4)},
         {28, 29, 0, 1}},
        // The camera went round position 1, a locked recording of another trip.
        {"a group around another group's recording",
         {{0, 0, 1}, {1, 1, 2}, {2, 2, 1}},
         {{0, 0x0A}, {1, 0x0A}, {2, 0x0A}},
         {Record(0, 0, 2)},
         {0, 2}},
        {"a run longer than the list",
         inOrder(12),
         {{10, 0x0A}, {9, 0x02}, {11, 0x02}},
         {Record(10, 10, 1000)},
         {10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrcam::CardImageOptions options;
        options.lockFlags = c.locks;
        // The lock flags are written along with the image, so each case needs a card of its own.
        MakeCard(options);
        for (const Rec& r : c.recordings) {
            zrcam::RecordingPlan plan = Short();
            plan.group = r.group;
            Put(r.position, plan, r.minute);
        }
        // Taken after the recordings are in, so that the difference holds the job's writes alone.
        const ImageSnapshot before = Snap();
        EXPECT_EQ(RunJob(AVI_EVENT_UNLOCK_BY_GROUP, c.records), std::vector<uint32_t>{WM_JOB_DONE});
        std::vector<ByteRange> expected;
        for (int p : c.cleared)
            expected.push_back({LockByte(p), LockByte(p) + 1});
        // A wrapped run is listed as 28, 29, 0, 1, but the differences are compared in card order.
        // Neighbouring lock bytes are two apart, so positions 1 and 2 give two ranges of one byte
        // each and never a joined one.
        std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.begin < b.begin; });
        const auto diff = testsupport::DifferingRanges(before, Snap());
        EXPECT_EQ(diff, expected) << Describe(diff);
        for (int p : c.cleared)
            EXPECT_EQ(card->Bytes(LockByte(p), 1)[0], 0) << p;
        EXPECT_EQ(owner.queueResets, 1);
        // The owner outlives the case, so its counter is set back for the next one.
        owner.queueResets = 0;
    }
}

// All records are checked before anything is written: the last set starts with a valid record, and
// even that one's lock must stay.
TEST_F(CardJobs, UnlockRefusesRecordsThatDoNotNameTheirOwnRun)
{
    zrcam::CardImageOptions options;
    options.lockFlags = {{0, 0x0A}, {1, 0x0A}, {3, 0x0A}, {5, 0x0A}};
    MakeCard(options);
    for (int p = 0; p < 6; ++p)
        Put(p, Short());
    // In this list index 5 holds position 5, so an entry of 3 does not match it. Neither 256 nor
    // -1 is the position of a recording on the card.
    const std::vector<SaveJobRecord> refused[] = {
        {Record(3, 5, 1)}, {Record(256, 0, 2)}, {Record(-1, 0, 2)}, {Record(0, 0, 1), Record(3, 5, 1)}};
    for (const auto& records : refused) {
        const ImageSnapshot before = Snap();
        const std::vector<uint32_t> messages = RunJob(AVI_EVENT_UNLOCK_BY_GROUP, records);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_JOB_DONE), 0);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_SOURCE_ERROR), 1);
        EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty()) << "records " << records.size();
    }
}

// The source sorts its own list, and a record is valid only when list index `first` holds table
// position `entry`. Here index 1 holds position 2, so Record(1, 1, 1) is refused and Record(1, 2,
// 1) accepted, although both name position 1.
TEST_F(CardJobs, DeleteRefusesRecordsMadeFromAnotherListAndFollowsThePlayersOrder)
{
    MakeCard();
    // By time 0, 1, 2; by group the player lists 0, 2, 1.
    const uint8_t groups[] = {1, 2, 1};
    for (int p = 0; p < 3; ++p) {
        zrcam::RecordingPlan plan = Short();
        plan.group = groups[p];
        Put(p, plan);
    }
    const ImageSnapshot before = Snap();
    // A record whose run would begin at another recording than its own writes nothing.
    std::vector<uint32_t> messages = RunJob(AVI_EVENT_DELETE_BY_GROUP, {Record(1, 1, 1)});
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_JOB_DONE), 0);
    EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty());
    // Group 2, third in the player's list, is what goes.
    messages = RunJob(AVI_EVENT_DELETE_BY_GROUP, {Record(1, 2, 1)});
    EXPECT_EQ(messages.back(), WM_JOB_DONE);
    // An erased recording has a first sector of zeros; the other two must still begin with their
    // RIFF mark.
    EXPECT_EQ(card->Bytes(Slot(1), 512), Bytes(512, 0));
    EXPECT_EQ(card->Bytes(Slot(0), 4), Bytes({'R', 'I', 'F', 'F'}));
    EXPECT_EQ(card->Bytes(Slot(2), 4), Bytes({'R', 'I', 'F', 'F'}));
}

// ---- Delete -------------------------------------------------------------------

TEST_F(CardJobs, DeleteErasesTheChosenHeadersAndTheLocksOfLockedGroupsOnly)
{
    zrcam::CardImageOptions options;
    // The group at 4 starts with 0x01, which is no lock bit, so the whole group counts as unlocked
    // and position 5 keeps its 0x08 even though its header is erased.
    options.lockFlags = {{1, 0x0A}, {2, 0x02}, {4, 0x01}, {5, 0x08}};
    MakeCard(options);
    for (int p = 0; p < 7; ++p)
        Put(p, Short());
    const ImageSnapshot before = Snap();
    // Recordings 1-2 are a locked group; 4-5 a group whose first recording is not locked.
    const auto messages = RunJob(AVI_EVENT_DELETE_BY_GROUP, {Record(1, 1, 2), Record(4, 4, 2)});
    // One progress message for each erased recording, two from each group.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_JOB_PROGRESS), 4);
    EXPECT_EQ(messages.back(), WM_JOB_DONE);
    EXPECT_EQ(owner.queueResets, 1);

    const auto diff = testsupport::DifferingRanges(before, Snap());
    // Bounds rather than exact ranges: header bytes that were zero before do not show up as
    // differences. The checks that follow pin down the contents.
    const std::vector<ByteRange> allowed = {
        {LockByte(1), LockByte(1) + 1}, {LockByte(2), LockByte(2) + 1}, Header(1), Header(2), Header(4), Header(5)};
    EXPECT_TRUE(Outside(diff, allowed).empty()) << Describe(Outside(diff, allowed));
    for (int p : {1, 2, 4, 5})
        EXPECT_EQ(card->Bytes(Slot(p), 512), Bytes(512, 0)) << p;
    EXPECT_EQ(card->Bytes(LockByte(1), 1)[0], 0);
    EXPECT_EQ(card->Bytes(LockByte(2), 1)[0], 0);
    EXPECT_EQ(card->Bytes(LockByte(4), 1)[0], 0x01) << "an unlocked group's lock bytes stay";
    EXPECT_EQ(card->Bytes(LockByte(5), 1)[0], 0x08);

    // The card lists without them afterwards.
    CSourceBoxCtx source(&owner);
    // A start without a job only scans, and the list can still be read after the stop. Of seven
    // recordings 0, 3 and 6 are left, so index 1 is position 3.
    ASSERT_TRUE(source.Start());
    source.Stop(10000);
    ASSERT_EQ(source.JobList().size(), 3u);
    EXPECT_EQ(source.JobList()[1]->tablePosition, 3);
}

TEST_F(CardJobs, ADeleteThatFailsMidwayReportsItAndLeavesTheOtherRecordings)
{
    MakeCard();
    for (int p = 0; p < 4; ++p)
        Put(p, Short());
    auto plan = std::make_shared<testsupport::FaultPlan>();
    // Has to be in place before ScanTransfers, which reads its counts from this plan.
    testsupport::ScopedFaultDevices faults(plan);
    // After the scan the job reads and writes the lock map, then writes one header each.
    const int64_t scan = ScanTransfers(*plan);
    const ImageSnapshot before = Snap();
    CSourceBoxCtx source(&owner);
    // Counted from now: the scan of the coming start, two transfers for the lock map and two
    // header writes pass, and the next write is the header of position 2.
    plan->failAfterOps = plan->transfers + scan + 2 + 2;  // the third header's write fails
    std::vector<SaveJobRecord> records = {Record(0, 0, 4)};
    source.SetGroupJob(records.data(), 1, AVI_EVENT_DELETE_BY_GROUP);
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR));
    source.Close();
    // Faults end here, so that they cannot touch the checks below.
    plan->failAfterOps = -1;
    EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0);
    EXPECT_EQ(owner.sink.Last().lParam, -9);
    const auto diff = testsupport::DifferingRanges(before, Snap());
    // Nothing outside the first two headers may differ. The second one is then looked at by
    // itself, because this check alone would also pass if nothing had been erased.
    EXPECT_TRUE(Outside(diff, {Header(0), Header(1)}).empty()) << Describe(diff);
    EXPECT_EQ(card->Bytes(Slot(1), 4), Bytes(4, 0));
    EXPECT_EQ(std::memcmp(card->Bytes(Slot(2), 4).data(), "RIFF", 4), 0) << "the failed write changed nothing";
    EXPECT_EQ(std::memcmp(card->Bytes(Slot(3), 4).data(), "RIFF", 4), 0);
}

// The lock map is written before the headers. When that write fails, a delete must stop there,
// without a progress message and with each header intact. The unchanged image also lets the second
// job run on the same card.
TEST_F(CardJobs, ALockMapThatCannotBeWrittenBackEndsTheJobAsFailed)
{
    zrcam::CardImageOptions options;
    options.lockFlags = {{0, 0x0A}};
    MakeCard(options);
    Put(0, Short());
    Put(1, Short());
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    for (int32_t code : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP}) {
        const ImageSnapshot before = Snap();
        const int64_t scan = ScanTransfers(*plan);
        // One transfer after the scan passes, the read of the lock map.
        plan->failAfterOps = plan->transfers + scan + 1;  // the lock map's write
        const auto messages = RunJob(code, {Record(0, 0, 2)});
        plan->failAfterOps = -1;
        // WM_JOB_DONE is sent even though the job failed; the error behind it is what tells the
        // caller so.
        EXPECT_EQ(messages, (std::vector<uint32_t>{WM_JOB_DONE, WM_SOURCE_ERROR})) << code;
        EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty()) << code;
    }
}

// The scan goes by the owner's drive digit and succeeds, the job's volume goes by the device path
// and does not open. Start therefore returns true and the failure arrives as a message only.
TEST_F(CardJobs, AJobWhoseVolumeDoesNotOpenFailsBeforeWriting)
{
    MakeCard();
    Put(0, Short());
    const ImageSnapshot before = Snap();
    for (int32_t code : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP, AVI_EVENT_REPAIR_BY_GROUP}) {
        CSourceBoxCtx source(&owner);
        source.SetDevicePath(card->ImagePath() + ".gone");
        std::vector<SaveJobRecord> records = {Record(0, 0, 1)};
        source.SetGroupJob(records.data(), 1, code);
        ASSERT_TRUE(source.Start()) << code;
        ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR)) << code;
        // Joins the worker before `records` goes out of scope.
        source.Close();
        EXPECT_EQ(owner.sink.Last().lParam, -9) << code;
        EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0) << code;
        // This test does not go through RunJob, so it clears the messages itself; otherwise the
        // next WaitFor would find the old error.
        owner.sink.Clear();
    }
    EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty());
}

// ---- Repair -------------------------------------------------------------------

namespace {

// Slot offsets of the chunk heads that the camera wrote, in order.
std::vector<int64_t> ChunkHeads(const zrcam::SlotLayout& layout)
{
    // pieces[1] holds the chunks one after another, each with an 8-byte head whose second half is
    // the size. The offsets returned count from the start of the slot, not of the piece.
    std::vector<int64_t> heads;
    const Bytes& chunks = layout.pieces[1].bytes;
    for (size_t at = 0; at + 8 <= chunks.size();) {
        heads.push_back(int64_t(layout.pieces[1].offset + at));
        // Chunks start on sector bounds, so head and data are rounded up together: a size of 600
        // gives 608 and a step of 1024.
        at += (zrtest::GetU32(chunks.data() + at + 4) + 8 + 511) / 512 * 512;
    }
    return heads;
}

// `frames` has one number for each second, so a recording can have seconds that fall short of
// `fps`. The default sound rate gives 16160 / 505 = 32 blocks a second.
zrcam::RecordingPlan Seconds(int fps, std::vector<int> frames, int audioRate = 16160)
{
    zrcam::RecordingPlan plan = Short();
    plan.fps = fps;
    plan.framesPerSecond = std::move(frames);
    plan.audioRate = audioRate;
    return plan;
}

using DamageFn = std::function<void(CardJobs&, int64_t, const zrcam::SlotLayout&)>;

// A recording, the harm done to it and what the repair has to make of it. Entries and chunks
// differ when a second is filled up: three seconds of 28 frames at 30 have 84 chunks but 90
// entries. At 15 frames a second nothing is filled up, and 12 + 15 stay 27.
struct Damage {
    const char* name;
    zrcam::RecordingPlan plan;
    DamageFn apply;
    uint32_t frames;  // video entries after the repair
    uint32_t audio;
    uint32_t chunks;  // distinct video chunks, which is what FFmpeg counts
};

}  // namespace

// Adds damage to the job fixture, and two ways to judge the result: the program's own decoder and
// FFmpeg's probe on a file cut out of the slot.
class CardRepair : public CardJobs {
protected:
    void Zero(int64_t at, int64_t n) { card->Patch(at, Bytes(size_t(n), 0).data(), size_t(n)); }
    void ZeroIndex(int64_t slot, const zrcam::SlotLayout& layout)
    {
        // pieces[2] is the index. Whole sectors are cleared, 1000 bytes as 1024, so that no rest
        // of it is left behind.
        Zero(slot + int64_t(layout.pieces[2].offset), int64_t(layout.pieces[2].bytes.size() + 511) / 512 * 512);
    }
    std::vector<Damage> Cases()
    {
        // For recordings that are put in as they are, where the test is about how the repair
        // counts frames.
        const auto none = [](CardJobs&, int64_t, const zrcam::SlotLayout&) {};
        return {
            {"no index", Seconds(30, {30, 30, 30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout& l) { ZeroIndex(slot, l); }, 90, 3, 90},
            {"wrong frame count", Seconds(30, {30, 30, 30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout&) {
                 // The frame count is stored twice, and the two get different wrong values, so a
                 // repair that copied one to the other would be found out.
                 SetU32(slot + 48, 7);
                 SetU32(slot + 140, 3);
             },
             90, 3, 90},
            {"truncated last second", Seconds(30, {30, 30, 30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout& l) {
                 // Each second has 30 frames and then one sound chunk, 31 heads in all. Head 62
                 // begins the third second and head 71 is its tenth frame, so 60 + 9 = 69 frames
                 // and two sound chunks survive.
                 const int64_t cut = ChunkHeads(l)[62 + 9];
                 // Clears from that head to the end of the index and 512 bytes more, so neither
                 // later chunks nor the old index can help the repair.
                 Zero(slot + cut, int64_t(l.pieces[2].offset + l.pieces[2].bytes.size()) - cut + 512);
             },
             69, 2, 69},
            {"damaged movie-list size", Seconds(30, {30, 30, 30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout&) { SetU32(slot + 504, 0x7FFFFFF0); }, 90, 3, 90},
            {"28 frames a second at 30", Seconds(30, {28, 28, 28}), none, 90, 3, 84},
            {"short seconds at 15", Seconds(15, {12, 15}), none, 27, 2, 27},
            {"no chunk after the header", Seconds(30, {30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout&) { Zero(slot + 512, 512); }, 0, 0, 0},
            {"a chunk size past the slot", Seconds(30, {30, 30, 30}),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout& l) {
                 // Head 40 is the tenth frame of the second second (31 + 9), which leaves 30 + 9 =
                 // 39 frames. The size is so large that adding 8 + 511 to round it up would wrap
                 // round in 32 bits to 503, and the walk would not advance.
                 SetU32(slot + ChunkHeads(l)[40] + 4, 0xFFFFFFF0);
             },
             39, 1, 39},
            {"slow sound, no index", Seconds(30, {30, 30}, 8080),
             [this](CardJobs&, int64_t slot, const zrcam::SlotLayout& l) { ZeroIndex(slot, l); }, 60, 2, 60},
        };
    }
    // The slot's recording as a file of its own, as far as its RIFF form goes.
    std::string CutOut(int position)
    {
        // The RIFF size does not count its own 8-byte head, hence the + 8. It is read from the
        // slot, so this is of use only after the repair has set it.
        const std::string path = zrtest::TempPath("repaired-" + std::to_string(position) + ".avi");
        zrtest::WriteFile(path, card->Bytes(Slot(position), U32(Slot(position) + 4) + 8));
        return path;
    }
    int PlayedFrames(int position)
    {
        // Needs theQDiskSystem opened on the card, since the codec finds the recording by name. -1
        // stands for a recording that does not open, which no frame count can equal.
        ZRCardAVICodec codec;
        char name[16];
        std::snprintf(name, sizeof name, "PICT%04d", position + 1);
        if (codec.AVIDec::Open(name, 1) != 0)
            return -1;
        MediaFrame* frame = nullptr;
        int frames = 0;
        while (codec.ReadNextVideo(&frame))
            ++frames;
        // The same frame pointer goes into each read, so one release after the loop is enough.
        codec.ReleaseFrame(frame);
        return frames;
    }
};

TEST_F(CardRepair, DamagedRecordingsPlayToTheirEndAndNothingElseChanges)
{
    MakeCard();
    const std::vector<Damage> cases = Cases();
    // All damaged recordings are repaired in one job, one record each. Their times follow their
    // positions, so `p` serves as entry and as list index.
    std::vector<SaveJobRecord> records;
    std::vector<ByteRange> repairedSlots;
    for (size_t p = 0; p < cases.size(); ++p) {
        const zrcam::SlotLayout layout = Put(int(p), cases[p].plan);
        cases[p].apply(*this, Slot(int(p)), layout);
        records.push_back(Record(int(p), int(p), 1));
        // Everything but the side blocks may change.
        repairedSlots.push_back({Slot(int(p)), Slot(int(p)) + zrfs::kIqBlock});
    }
    // One intact recording without a record shows that the job keeps to the slots it was given.
    const int untouched = int(cases.size());
    Put(untouched, Short(2));
    const ImageSnapshot before = Snap();

    const auto messages = RunJob(AVI_EVENT_REPAIR_BY_GROUP, records);
    // Guards the step back of two from the end below.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(messages.end() - 2, messages.end()),
              (std::vector<uint32_t>{WM_REPAIR_DONE, WM_JOB_DONE}));
    // The job sends one progress message more than it has recordings.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_JOB_PROGRESS), long(cases.size() + 1));
    const auto diff = testsupport::DifferingRanges(before, Snap());
    EXPECT_TRUE(Outside(diff, repairedSlots).empty()) << Describe(Outside(diff, repairedSlots));

    // The slots were changed on the image, so the card is opened only now, for the playback in
    // PlayedFrames.
    ASSERT_EQ(theQDiskSystem.Init(card->Letter()), QDiskSystem::kOpened);
    for (size_t p = 0; p < cases.size(); ++p) {
        const Damage& c = cases[p];
        SCOPED_TRACE(c.name);
        const int64_t slot = Slot(int(p));
        EXPECT_EQ(U32(slot + 48), c.frames);
        EXPECT_EQ(U32(slot + 140), c.frames);
        // The sound length is expected from the frame count, 32 blocks for each full 30 frames: 69
        // frames give 2 * 32 = 64, and 27 give 0. The slow recording gets 64 as well, though its
        // chunks hold half as many blocks.
        EXPECT_EQ(U32(slot + 408), c.frames / 30 * 32);
        const uint32_t m = U32(slot + 504);
        ASSERT_LT(m, zrfs::kIqBlock);
        // The movie list's size field is at 504 and its contents begin at 508, so the index mark
        // follows at 508 + m and the index size at 512 + m.
        EXPECT_EQ(std::memcmp(card->Bytes(slot + 508 + m, 4).data(), "idx1", 4), 0);
        const uint32_t n = U32(slot + 512 + m);
        // An index entry takes 16 bytes: 90 frames and 3 sound chunks make 1488.
        EXPECT_EQ(n, 16 * (c.frames + c.audio));
        // The whole form is 508 + m, then the index head of 8 and n bytes; without the RIFF head's
        // own 8 bytes that is 508 + m + n.
        EXPECT_EQ(U32(slot + 4), 508 + m + n) << "the RIFF form ends with the index";
        if (c.frames == 0)
            continue;
        // Decoder frames are counted by index entry, so repeated ones count again, while the probe
        // below sees each chunk once.
        EXPECT_EQ(PlayedFrames(int(p)), int(c.frames));
        const auto packets = zrtest::ProbePackets(CutOut(int(p)));
        EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [](auto& k) { return k.stream == 0; }), long(c.chunks));
        // FFmpeg hands out each 256-byte sound block as a packet of its own.
        EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [](auto& k) { return k.stream == 1; }),
                  long(c.audio * uint32_t(c.plan.audioRate / 505)));
    }
}

// The frame count is wrong but chunks and index are sound, so the rebuilt index equals the old one
// and only a header can show a change. The second header still holds 1 after the failure, which
// means that the header is written after the index.
TEST_F(CardRepair, AFailedWriteEndsTheJobAndLeavesTheRecordingsNotYetRepaired)
{
    MakeCard();
    std::vector<zrcam::SlotLayout> layouts;
    for (int p = 0; p < 3; ++p) {
        layouts.push_back(Put(p, Short(2)));
        SetU32(Slot(p) + 48, 1);
    }
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    // The second sector of the second recording's index is written, never read.
    plan->failAtPosition = Slot(1) + int64_t(layouts[1].pieces[2].offset) + 512;
    const ImageSnapshot before = Snap();
    const auto messages = RunJob(AVI_EVENT_REPAIR_BY_GROUP, {Record(0, 0, 1), Record(1, 1, 1), Record(2, 2, 1)});
    plan->failAtPosition = -1;
    EXPECT_EQ(messages.back(), WM_SOURCE_ERROR);
    EXPECT_EQ(owner.sink.Last().lParam, -9);
    EXPECT_EQ(owner.sink.Count(WM_REPAIR_DONE), 0);
    EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0);
    EXPECT_EQ(U32(Slot(0) + 48), 60u) << "repaired before the failure";
    EXPECT_EQ(U32(Slot(1) + 48), 1u);
    EXPECT_EQ(U32(Slot(2) + 48), 1u);
    const auto diff = testsupport::DifferingRanges(before, Snap());
    EXPECT_TRUE(Outside(diff, {Header(0)}).empty()) << Describe(diff);
}

namespace {

// An owner window that holds the worker in its second progress message until
// the source has been told to stop.
class StoppingSink final : public platform::OwnerSink {
public:
    // Posted and sent messages take separate ways: the job's end is posted and recorded here,
    // progress is sent and handled below.
    bool Post(platform::OwnerEvent event) override
    {
        posted.push_back(event.message);
        return true;
    }
    // Called on the worker's thread, which cannot go on until this returns. That makes the moment
    // of the stop certain instead of a matter of timing.
    intptr_t Send(platform::OwnerEvent event) override
    {
        // Other messages do not advance the counter. The second progress message comes when the
        // first recording is repaired and the second has not been touched.
        if (event.message == WM_JOB_PROGRESS && ++progress == 2) {
            // Set before the wait, since the test calls Stop only after seeing it.
            reached = true;
            // Ends when Stop has been asked for, or after 10000 rounds, so that a failing test
            // does not hang.
            for (int i = 0; i < 10000 && source->Running(); ++i)
                platform::Sleep(1);
        }
        return 0;
    }

    // Must be set before the source starts, because the worker reads it without a lock.
    CSourceBoxCtx* source = nullptr;
    std::atomic<int> progress{0};
    std::atomic<bool> reached{false};
    std::vector<uint32_t> posted;  // read after the worker is joined
};

class StoppingOwner final : public CSourceOwner {
public:
    bool IsCardSource() const override { return true; }
    char SourceDriveDigit() const override { return digit; }
    int32_t ExportChannelChoice() const override { return 0; }
    void ResetFirstChannelQueues() override {}
    platform::OwnerSink* OwnerWindow() const override { return &sink; }

    char digit = '0';
    // Mutable because the const OwnerWindow has to hand out a pointer through which the sink is
    // changed.
    mutable StoppingSink sink;
};

}  // namespace

TEST_F(CardRepair, AStopEndsTheRepairBeforeTheNextRecording)
{
    MakeCard();
    for (int p = 0; p < 4; ++p) {
        Put(p, Short(2));
        SetU32(Slot(p) + 48, 1);
    }
    StoppingOwner stopping;
    stopping.digit = owner.digit;
    // Declared after `stopping` and so destroyed before it: the sink is there for as long as the
    // worker can call it.
    CSourceBoxCtx source(&stopping);
    stopping.sink.source = &source;
    std::vector<SaveJobRecord> records = {Record(0, 0, 1), Record(1, 1, 1), Record(2, 2, 1), Record(3, 3, 1)};
    source.SetGroupJob(records.data(), 4, AVI_EVENT_REPAIR_BY_GROUP);
    ASSERT_TRUE(source.Start());
    for (int i = 0; i < 10000 && !stopping.sink.reached; ++i)
        platform::Sleep(1);
    // Without this a Stop before the second message would look like a repair that ended too early.
    ASSERT_TRUE(stopping.sink.reached);
    EXPECT_EQ(source.Stop(10000), 1);
    EXPECT_EQ(stopping.sink.posted, std::vector<uint32_t>{WM_JOB_DONE}) << "stopped: ended, but not repaired";
    // The recording in hand was finished, 60 frames for two seconds; the others keep the wrong
    // count of 1.
    EXPECT_EQ(U32(Slot(0) + 48), 60u);
    for (int p = 1; p < 4; ++p)
        EXPECT_EQ(U32(Slot(p) + 48), 1u) << p;
}

// Both recordings are otherwise intact, so the repair writes back what was there and the cleared
// blocks are the only difference on the card. Position 0 shows that sound blocks are kept.
TEST_F(CardRepair, IntactSideBlocksStayAndDamagedOnesAreCleared)
{
    MakeCard();
    Put(0, Short(2));
    Put(1, Short(2));
    SetU32(Slot(1) + zrfs::kGpsBlock, FourCC("XXXX"));  // not a GPS block
    SetU32(Slot(1) + zrfs::kGSensorBlock + 4, 0x8000);  // larger than its room
    const Bytes iq = card->Bytes(Slot(1) + zrfs::kIqBlock, 512);
    const ImageSnapshot before = Snap();
    RunJob(AVI_EVENT_REPAIR_BY_GROUP, {Record(0, 0, 1), Record(1, 1, 1)});
    const auto diff = testsupport::DifferingRanges(before, Snap());
    const int64_t blocks = Slot(1) + zrfs::kGSensorBlock;
    EXPECT_TRUE(Outside(diff, {{blocks, blocks + 0x10000}}).empty()) << Describe(diff);
    // An empty difference would pass the check before this one, so it is ruled out separately.
    EXPECT_FALSE(diff.empty());
    // A single span of 0x10000 bytes from the G-sensor block covers both damaged blocks. The IQ
    // block is compared on its own, as it must survive next to them.
    EXPECT_EQ(card->Bytes(blocks, 0x10000), Bytes(0x10000, 0));
    EXPECT_EQ(card->Bytes(Slot(1) + zrfs::kIqBlock, 512), iq);
}

TEST_F(CardRepair, TheWalkStopsWhereTheIndexWouldNoLongerFitBeforeTheSideData)
{
    MakeCard();
    // The audio chunk's size is damaged to reach the last sector before the IQ block
    // (then the index fits there), or one byte more (then the chunk is left out).
    const struct {
        int64_t extra;
        uint32_t audio;
    } cases[] = {{0, 1}, {1, 0}};
    std::vector<zrcam::SlotLayout> layouts;
    for (int p = 0; p < 2; ++p) {
        layouts.push_back(Put(p, Seconds(30, {30})));
        // Head 30 is the sound chunk, which follows the 30 frames of the only second.
        const int64_t head = ChunkHeads(layouts.back())[30];
        // Chosen so that head and data end at kIqBlock - 512 + extra. With 0 a whole sector is
        // left, and the index of 8 + 16 * 31 = 504 bytes fits. With 1 that sector is partly taken,
        // so the walk has to leave the chunk out and ends with 30 entries.
        SetU32(Slot(p) + head + 4, uint32_t(zrfs::kIqBlock - 512 - head - 8 + cases[p].extra));
    }
    const ImageSnapshot before = Snap();
    RunJob(AVI_EVENT_REPAIR_BY_GROUP, {Record(0, 0, 1), Record(1, 1, 1)});
    const auto diff = testsupport::DifferingRanges(before, Snap());
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const int64_t slot = Slot(p);
        EXPECT_EQ(U32(slot + 48), 30u);
        const uint32_t m = U32(slot + 504);
        EXPECT_EQ(U32(slot + 512 + m), 16 * (30 + cases[p].audio));
        // The index may end at the IQ block but not run into it.
        EXPECT_LE(slot + 508 + m + 8 + 16 * (30 + cases[p].audio), slot + zrfs::kIqBlock);
    }
    const std::vector<ByteRange> allowed = {{Slot(0), Slot(0) + zrfs::kIqBlock}, {Slot(1), Slot(1) + zrfs::kIqBlock}};
    EXPECT_TRUE(Outside(diff, allowed).empty()) << Describe(Outside(diff, allowed));
}

// ---- Reaching the card ----------------------------------------------------------

namespace {

// Card bytes read from the image file itself, past any cache of a device on it.
Bytes ImageBytes(const std::string& image, int64_t at, size_t n)
{
    // The offset is passed with the read, so there is no file position to keep track of.
    Bytes out(n);
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << image;
    EXPECT_EQ(::pread(fd, out.data(), n, at), ssize_t(n));
    ::close(fd);
    return out;
}

}  // namespace

// Asks whether a job's writes arrive on the medium and on the right card, beyond what the device's
// own handle shows. Each kind of job has its own recording here.
class CardJobsReachTheCard : public CardJobs {
protected:
    // Recording 0 to delete, 1 a locked group to unlock, 2 with a wrong frame count to repair.
    void PutJobRecordings()
    {
        for (int p = 0; p < 3; ++p)
            Put(p, Short(2));
        SetU32(Slot(2) + 48, 1);
    }
    // Options for MakeCard, since the lock has to be in the image before any recording is put in.
    static zrcam::CardImageOptions Locked()
    {
        zrcam::CardImageOptions options;
        options.lockFlags = {{1, 0x0A}};
        return options;
    }
};

TEST_F(CardJobsReachTheCard, AJobWhoseWritesTheCardDoesNotKeepFails)
{
    MakeCard(Locked());
    PutJobRecordings();
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    // Transfers succeed and only the sync fails, so a job that did not look at the result of the
    // sync would report success.
    plan->failSync = true;
    const struct {
        const char* name;
        int32_t code;
        SaveJobRecord record;
        // Unlock sends WM_JOB_DONE before the error, the other two do not. Delete comes last in
        // the list: once recording 0 is gone the others move up by one, and Record(1, 1, 1) would
        // no longer match.
        std::vector<uint32_t> ends;  // the last messages
    } cases[] = {
        {"unlock", AVI_EVENT_UNLOCK_BY_GROUP, Record(1, 1, 1), {WM_JOB_DONE, WM_SOURCE_ERROR}},
        {"repair", AVI_EVENT_REPAIR_BY_GROUP, Record(2, 2, 1), {WM_JOB_PROGRESS, WM_SOURCE_ERROR}},
        {"delete", AVI_EVENT_DELETE_BY_GROUP, Record(0, 0, 1), {WM_JOB_PROGRESS, WM_SOURCE_ERROR}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t syncs = plan->syncs;
        const auto messages = RunJob(c.code, {c.record});
        ASSERT_GE(messages.size(), c.ends.size());
        EXPECT_EQ(std::vector<uint32_t>(messages.end() - long(c.ends.size()), messages.end()), c.ends);
        EXPECT_EQ(owner.sink.Last().lParam, -9);
        EXPECT_EQ(owner.sink.Count(WM_REPAIR_DONE), 0);
        // Proves that the job got as far as a sync and did not fail for another reason before it.
        EXPECT_GT(plan->syncs, syncs);
    }
}

// The card file system keeps a handle on the card open while the jobs run, so
// closing the job's own handle does not write the device's cache back.
TEST_F(CardJobsReachTheCard, WhatAJobReportsDoneIsOnTheCardItself)
{
    // Built here and not with MakeCard, which would fail the test where no loop device is to be
    // had; the skip also has to return from the test body itself.
    theQDiskSystem.CloseAll();
    card = std::make_unique<testsupport::TestCard>(Locked(), testsupport::CardBackend::kLoopDevice);
    if (!card->Ready())
        GTEST_SKIP() << card->Why();
    owner.digit = char('0' + card->Number());
    PutJobRecordings();
    // Plays the part of the card file system's handle and stays open over all three jobs.
    const int held = ::open(card->DevicePath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const std::string image = card->ImagePath();
    const struct {
        const char* name;
        int32_t code;
        // The delete runs first and takes recording 0 off the list, so positions 1 and 2 are then
        // listed at 0 and 1.
        SaveJobRecord record;
        std::function<bool()> done;
    } cases[] = {
        {"delete", AVI_EVENT_DELETE_BY_GROUP, Record(0, 0, 1),
         [&] { return ImageBytes(image, Slot(0), 512) == Bytes(512, 0); }},
        {"unlock", AVI_EVENT_UNLOCK_BY_GROUP, Record(1, 0, 1),
         [&] { return ImageBytes(image, LockByte(1), 1)[0] == 0; }},
        {"repair", AVI_EVENT_REPAIR_BY_GROUP, Record(2, 1, 1),
         [&] { return zrtest::GetU32(ImageBytes(image, Slot(2) + 48, 4).data()) == 60; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The change must not be there beforehand, or finding it afterwards would prove nothing.
        EXPECT_FALSE(c.done());
        const auto messages = RunJob(c.code, {c.record});
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), WM_JOB_DONE);
        EXPECT_TRUE(c.done()) << "done reported, but the image does not hold the change";
    }
    ::close(held);
}

TEST_F(CardJobsReachTheCard, AJobRefusesACardOtherThanTheOneItScanned)
{
    MakeCard();
    // The same layout goes on both cards at the same place, so the other card cannot be told apart
    // by the recording that the record names.
    const zrcam::SlotLayout layout = Put(0, Short());
    const std::string other = card->ImagePath() + ".other";
    ASSERT_EQ(zrcam::WriteCardImage(other, {}), 0);
    ASSERT_EQ(zrcam::WriteRecording(other, Slot(0), layout), 0);
    const ImageSnapshot before = Snap();
    const ImageSnapshot otherBefore = ImageSnapshot::Take(other);
    // The source scans the drive in the table while the job is pointed at the other image. The
    // comparison after the loop covers both cards, so a job may write to neither.
    for (int32_t code : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP, AVI_EVENT_REPAIR_BY_GROUP}) {
        const auto messages = RunJob(code, {Record(0, 0, 1)}, other);
        ASSERT_FALSE(messages.empty()) << code;
        EXPECT_EQ(messages.back(), WM_SOURCE_ERROR) << code;
        EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0) << code;
    }
    EXPECT_TRUE(testsupport::DifferingRanges(otherBefore, ImageSnapshot::Take(other)).empty());
    EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty());

    // The scanned card under another name is the same card.
    const std::string alias = card->ImagePath() + ".alias";
    // A hard link is a second name for the same file. The job accepts it, so the check goes by the
    // file itself and not by its path.
    ASSERT_EQ(::link(card->ImagePath().c_str(), alias.c_str()), 0);
    EXPECT_EQ(RunJob(AVI_EVENT_DELETE_BY_GROUP, {Record(0, 0, 1)}, alias).back(), WM_JOB_DONE);
    EXPECT_EQ(card->Bytes(Slot(0), 512), Bytes(512, 0));
    ::unlink(alias.c_str());
    ::unlink(other.c_str());
}

TEST_F(CardJobsReachTheCard, AVolumeOpensAPathOnlyWhenItIsTheNamedDrive)
{
    MakeCard();
    const std::string other = card->ImagePath() + ".other";
    ASSERT_EQ(zrcam::WriteCardImage(other, {}), 0);
    // An empty path opens the drive by its number, and -1 leaves out the check against the table.
    // With both given they must name the same drive, so the other card's path opens by itself but
    // not under this card's number.
    const struct {
        const char* name;
        std::string path;
        int number;
        bool opens;
    } cases[] = {
        {"the drive itself", "", card->Number(), true},
        {"its path with its number", card->ImagePath(), card->Number(), true},
        {"a path without a number", other, -1, true},
        {"another card's path", other, card->Number(), false},
        {"a drive the table does not list", card->ImagePath(), card->Number() + 1, false},
        {"a path that is gone", card->ImagePath() + ".gone", card->Number(), false},
    };
    for (const auto& c : cases) {
        // A new volume for each case, so an earlier success cannot make IsOpen true after a
        // refusal.
        CardJobVolume volume;
        EXPECT_EQ(volume.Open(c.path, c.number), c.opens) << c.name;
        EXPECT_EQ(volume.IsOpen(), c.opens) << c.name;
    }
    ::unlink(other.c_str());
}
