// The card source's scan of a zrcam card: what it lists, in which order, and
// how it refuses a card it cannot trust.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/SideData.h"
#include "support/FakeSourceOwner.h"

namespace {

// One recording the test puts on the card, and what its list entry must say.
struct Planned {
    int position;
    ZrTime time;
    int width, height;
    int fps;
    uint8_t group;
    uint8_t lock;
    bool noFrames = false;
};

class SourceScan : public CardFixture {
protected:
    int64_t EntryOffset(int position) const { return Volume().dataStart + position * 32; }
    int64_t SlotOf(int position) const { return zrfs::SlotStart(Volume(), uint32_t(position + 1)); }

    void Record(const Planned& p, int64_t shift = 0)
    {
        zrcam::RecordingSpec spec;
        spec.width = p.width;
        spec.height = p.height;
        spec.twoCameras = p.width == 1280 && p.height == 480;
        spec.fps = p.fps;
        spec.seconds = 1;
        spec.time = p.time;
        spec.group = p.group;
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(spec);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        ASSERT_EQ(zrcam::WriteRecording(card->DevicePath(), SlotOf(p.position) + shift, layout), 0);
        if (p.noFrames) {
            const uint32_t none = 0;
            card->Patch(SlotOf(p.position) + shift + 48, &none, 4);
        }
    }
    void Mark(int position, uint8_t mark) { card->PatchByte(EntryOffset(position), mark); }

    // A card with one recording at position 0, for the refusals.
    void MakeSmallCard()
    {
        Record({0, {24, 5, 17, 8, 0, 0}, 640, 480, 30, 1, 0});
    }

    void ExpectRefused(CSourceBoxCtx& source, const std::string& why)
    {
        EXPECT_FALSE(source.Start()) << why;
        EXPECT_FALSE(source.IsDeviceOpen()) << why << ": a failed scan leaves the source closed";
        EXPECT_TRUE(source.MainList().empty()) << why;
        EXPECT_TRUE(source.JobList().empty()) << why;
        EXPECT_FALSE(source.ThreadHandleSet()) << why;
        EXPECT_TRUE(owner.sink.Messages().empty()) << why;
    }

    zrtest::FakeSourceOwner owner;
    void SetUp() override
    {
        CardFixture::SetUp();
        if (!IsSkipped())
            owner.digit = char('0' + card->Number());
    }
};

// ---- What the scan lists ------------------------------------------------------

TEST_P(SourceScan, ListsTheCardsRecordingsByTimeWithTheirTablePositionsAndLocks)
{
    zrcam::CardImageOptions options;
    options.lockFlags = {{0, 0x0A}, {2, 0x02}, {5, 0x08}, {7, 0x02}};
    options.times = {{2, ZrTime{20, 1, 1, 0, 0, 0}}};  // the header's time counts, not the table's
    MakeCard(options);
    const std::vector<Planned> manifest = {
        {2, {24, 5, 17, 9, 0, 0}, 1280, 480, 30, 3, 0x02},
        {4, {24, 5, 17, 8, 0, 0}, 640, 480, 15, 1, 0x00},
        {5, {24, 5, 16, 23, 59, 59}, 640, 480, 30, 7, 0x08, true},
    };
    for (const Planned& p : manifest)
        Record(p);
    Record({0, {24, 5, 1, 0, 0, 0}, 640, 480, 30, 9, 0x0A});
    Mark(0, 'D');   // deleted, its slot still holding a recording
    Mark(1, 0xE5);  // deleted; position 3 is listed in the table but its slot is empty
    Mark(6, 0);     // the table ends here: the recording at 7 is not reached
    Record({7, {24, 5, 1, 0, 0, 0}, 640, 480, 30, 9, 0x02});

    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.Start());
    EXPECT_EQ(source.DataStart(), Volume().dataStart - zrfs::kVolumeStart);
    EXPECT_EQ(source.FileTablePosition(), Volume().dataStart);
    const std::vector<FileEntry*> list = source.MainList();
    const int order[] = {2, 1, 0};  // manifest indexes, earliest first
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i) {
        const Planned& p = manifest[size_t(order[i])];
        const FileEntry& e = *list[i];
        SCOPED_TRACE("table position " + std::to_string(p.position));
        EXPECT_EQ(e.mark, 'P');
        EXPECT_EQ(std::vector<uint8_t>(e.zero, e.zero + 10), std::vector<uint8_t>(10, 0));
        EXPECT_EQ(e.resolution, ResolutionCode(uint32_t(p.width), uint32_t(p.height)));
        EXPECT_EQ(e.tablePosition, p.position);
        EXPECT_EQ(e.fps, p.fps);
        EXPECT_EQ(std::memcmp(&e.time, &p.time, sizeof e.time), 0);
        EXPECT_EQ(FirstCluster(e), zrfs::SlotCluster(uint32_t(p.position + 1)));
        EXPECT_EQ(e.lock, p.lock);
        EXPECT_EQ(e.noFrames, p.noFrames ? 1 : 0);
        EXPECT_EQ(e.group, p.group);
        EXPECT_EQ(e.byte25, 0);
        EXPECT_EQ(e.totalFrames, p.noFrames ? 0u : uint32_t(p.fps));
    }
    EXPECT_EQ(source.JobList(), list) << "the job list starts as a copy of the main list";
    source.Close();
}

TEST_P(SourceScan, FindsTheBootSectorThroughAPartitionEntry)
{
    // The volume's boot sector, table, lock map and slots moved 64 sectors on,
    // with a partition table in the volume's first sector that points there.
    const int64_t shift = 64 * 512;
    const std::vector<uint8_t> boot = card->Bytes(zrfs::kVolumeStart, 512);
    const std::vector<uint8_t> system = card->Bytes(Volume().dataStart, 0x2400);
    card->Patch(zrfs::kVolumeStart + shift, boot.data(), boot.size());
    card->Patch(Volume().dataStart + shift, system.data(), system.size());
    std::vector<uint8_t> mbr(512, 0);
    const uint32_t start = 64;
    std::memcpy(&mbr[454], &start, 4);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    card->Patch(zrfs::kVolumeStart, mbr.data(), mbr.size());
    Record({3, {24, 6, 1, 12, 0, 0}, 640, 480, 30, 2, 0}, shift);

    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.Start());
    EXPECT_EQ(source.FileTablePosition(), Volume().dataStart + shift);
    ASSERT_EQ(source.MainList().size(), 1u);
    EXPECT_EQ(source.MainList()[0]->tablePosition, 3);
    EXPECT_EQ(source.MainList()[0]->group, 2);
}

// ---- What the scan refuses ----------------------------------------------------

struct CardDamage {
    const char* name;
    int64_t offset;  // from the card's start; kTable: from the file table
    std::vector<uint8_t> bytes;
};
constexpr int64_t kTable = int64_t{1} << 62;

TEST_P(SourceScan, RefusesADamagedCardAndClosesTheSource)
{
    MakeSmallCard();
    const uint32_t hugeFat = 0x100000;
    const uint8_t* fat = reinterpret_cast<const uint8_t*>(&hugeFat);
    const CardDamage cases[] = {
        {"sector 0 unsigned", 510, {0, 0}},
        {"label without ZRFS", 43, {'Z', 'R', 'F', 'X'}},
        {"recording volume unsigned", zrfs::kVolumeStart + 510, {0x55, 0}},
        {"recording volume of 1024-byte sectors", zrfs::kVolumeStart + 11, {0x00, 0x04}},
        {"FAT of more than 0xFFFFF sectors", zrfs::kVolumeStart + 36, {fat, fat + 4}},
        {"no data area", zrfs::kVolumeStart + 14, {0, 0, 0, 0, 0}},
        {"data area smaller than two clusters", zrfs::kVolumeStart + 13, {255, 1, 0, 0}},
        {"entry of another kind", kTable + 32, {'X'}},
        {"entry below cluster 2", kTable + 26, {1, 0}},
        {"no recording left", kTable, {'D'}},
    };
    for (const CardDamage& c : cases) {
        const int64_t at = c.offset >= kTable ? Volume().dataStart + (c.offset - kTable) : c.offset;
        const std::vector<uint8_t> kept = card->Bytes(at, c.bytes.size());
        card->Patch(at, c.bytes.data(), c.bytes.size());
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
        card->Patch(at, kept.data(), kept.size());
        CSourceBoxCtx healed(&owner);
        EXPECT_TRUE(healed.Start()) << c.name << ": the repaired card scans";
        healed.Close();
        owner.sink.Clear();
    }
}

TEST_P(SourceScan, RefusesWhenTheCardCannotBeRead)
{
    MakeSmallCard();
    const struct {
        const char* name;
        int64_t position;
    } cases[] = {
        {"sector 0", 0},
        {"the recording volume's first sector", zrfs::kVolumeStart},
        {"the file table", Volume().dataStart + 512},
        {"a recording's header", SlotOf(0)},
        {"the lock map", Volume().dataStart + zrfs::kLockMapOffset},
    };
    for (const auto& c : cases) {
        plan->failAtPosition = c.position;
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
        owner.sink.Clear();
    }
    plan->failAtPosition = -1;
    plan->vanished = true;
    CSourceBoxCtx gone(&owner);
    ExpectRefused(gone, "the card has gone");
}

TEST_P(SourceScan, OpensOnlyTheDriveItsControllerNames)
{
    MakeSmallCard();
    const struct {
        const char* name;
        bool card;
        char digit;
    } cases[] = {
        {"not a card source", false, owner.digit},
        {"no such drive", true, '9'},
        {"not a digit", true, ':'},
        {"a zero character", true, '\0'},
    };
    for (const auto& c : cases) {
        owner.card = c.card;
        owner.digit = c.digit;
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
    }
}

TEST_P(SourceScan, TheKmlJobNeverReadsTheCard)
{
    MakeSmallCard();
    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.SetGroupJob(nullptr, 0, AVI_EVENT_KML_BY_GROUP));
    const int64_t opens = plan->opens;
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR)) << "this build has no KML job: it fails";
    source.Stop(10000);
    EXPECT_EQ(plan->opens, opens);
    EXPECT_TRUE(plan->Reads().empty());
    EXPECT_FALSE(source.IsDeviceOpen());
}

ZR_CARD_BACKENDS(SourceScan);

}  // namespace
