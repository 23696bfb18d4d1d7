/*
 * Opens test cards through the shared theQDiskSystem, some intact and some with patched bytes, and
 * checks the code Init answers and the state it leaves. Init checks the boot sectors and then
 * loads the file table and the lock map into a list, from which files are opened by name. Patches
 * to the table show only after the next Init or LoadFileEntry. Open files are registered with the
 * system, so the tests also follow how they leave it: by Close, by another Init or by destruction.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "support/TraceCapture.h"

using testsupport::CardBackend;
using zrfs::DirFileEntry;

namespace {

class QDiskSystemInit : public CardFixture {
protected:
    // Table entries are 32 bytes and positions count from 0, so entry 3 starts 96 bytes in. The
    // tests patch the attribute at byte 11, the cluster halves at 20 and 26, and the size at 28.
    int64_t EntryOffset(int position) const { return Volume().dataStart + position * 32; }
};

// ---- Opening a card ------------------------------------------------------------

TEST_P(QDiskSystemInit, OpensAZrcamCardAndListsItsSlots)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    EXPECT_EQ(theQDiskSystem.PhysicalDrive(), card->Number());
    EXPECT_EQ(theQDiskSystem.DataStart(), 0x8080000);
    const auto& files = theQDiskSystem.GetFileList();
    ASSERT_EQ(files.size(), 30u);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].tablePosition, i);
        // Positions count from 0 but slots from 1, hence i + 1.
        EXPECT_EQ(zrfs::FirstCluster(files[i]), zrfs::SlotCluster(uint32_t(i + 1)));
    }
    EXPECT_EQ(std::string(files[29].name, 8), "PICT0030");
    EXPECT_TRUE(theQDiskSystem.m_alive) << "the watchdog runs while the card is open";
    theQDiskSystem.CloseAll();
    EXPECT_EQ(theQDiskSystem.PhysicalDrive(), -1);
    EXPECT_FALSE(theQDiskSystem.m_alive);
}

struct Patch {
    // Counted from the start of the card, so offsets in the recording volume include its start,
    // 0x8000000.
    int64_t offset;
    std::vector<uint8_t> bytes;
};

struct Damage {
    const char* name;
    std::vector<Patch> patches;
    int expected;
};

class QDiskSystemDamage : public CardFixture {};

TEST_P(QDiskSystemDamage, AnswersTheCodeOfEachDamage)
{
    // Values are little-endian: {0x00, 0x10} is 4096, and {0, 0, 0x10, 0} is 0x100000, one above
    // the limit. The last case keeps the FAT size at the allowed 0xFFFFF but sets 255 FATs, and
    // 255 * 0xFFFFF sectors of 512 bytes put the table about 137 GB in.
    const Damage cases[] = {
        {"no format marker", {{0x8000000 + 88, {' ', ' '}}}, QDiskSystem::kNoMarker},
        {"sector 0 unsigned", {{510, {0, 0}}}, QDiskSystem::kBadMbr},
        {"first boot sector of no known type", {{54, {'N', 'O', 'N', 'E', ' '}}}, QDiskSystem::kBadVbr},
        {"recording volume of no known type", {{0x8000000 + 82, {'X', 'X', 'X', 'X', ' '}}}, QDiskSystem::kBadVbr},
        {"recording volume unsigned", {{0x8000000 + 510, {0, 0}}}, QDiskSystem::kBadVbr},
        {"label without ZRFS", {{43, {'N', 'O', 'P', 'E'}}}, QDiskSystem::kNotZrfs},
        {"volume sectors of 4096 bytes", {{0x8000000 + 11, {0x00, 0x10}}}, QDiskSystem::kBadFileTable},
        {"FAT size beyond 0xFFFFF", {{0x8000000 + 36, {0, 0, 0x10, 0}}}, QDiskSystem::kBadFileTable},
        {"file table beyond the card",
         {{0x8000000 + 16, {0xFF}}, {0x8000000 + 36, {0xFF, 0xFF, 0x0F, 0}}},
         QDiskSystem::kBadFileTable},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        // A new card for each case, so that damages do not add up.
        MakeCard({});
        // Opening successfully first gives the failing Init an old list and drive number to clear;
        // without it the checks below could pass on a system never used.
        ASSERT_EQ(Init(), QDiskSystem::kOpened);  // a card open before the failing one
        theQDiskSystem.CloseAll();
        for (const Patch& p : d.patches)
            card->Patch(p.offset, p.bytes.data(), p.bytes.size());
        EXPECT_EQ(Init(), d.expected);
        EXPECT_EQ(theQDiskSystem.PhysicalDrive(), -1);
        EXPECT_FALSE(theQDiskSystem.m_alive);
        EXPECT_FALSE(theQDiskSystem.IsOpen()) << "a failed Init closes its handle";
        EXPECT_TRUE(theQDiskSystem.GetFileList().empty()) << "and lists nothing";
    }
}

TEST_P(QDiskSystemDamage, UnreadableFileTableAnswersMinusSix)
{
    // Byte 100 lies in the fourth entry. A table that cannot be read fails Init, while an
    // unreadable lock map does not.
    plan->failAtPosition = Volume().dataStart + 100;
    EXPECT_EQ(Init(), QDiskSystem::kBadFileTable);
}

TEST_P(QDiskSystemDamage, UnknownDriveAndVanishedCard)
{
    EXPECT_EQ(theQDiskSystem.Init('Y'), QDiskSystem::kVolumeFailed);
    plan->vanished = true;
    EXPECT_EQ(Init(), QDiskSystem::kPhysicalFailed);
}

TEST_P(QDiskSystemDamage, FirstBootSectorFromSectorOneWhenTheTotalIsZero)
{
    // Sector 0 keeps its signature but points on to sector 1, which is in FAT32 form
    // with its label at 71.
    const uint8_t zero[4] = {};
    // Bytes 32 to 35 of a FAT boot sector hold its 32-bit total of sectors.
    card->Patch(32, zero, 4);
    std::vector<uint8_t> sector(512, 0);
    // In FAT32 form the type stands at 82 and the label at 71; the short form in sector 0 has them
    // at 54 and 43.
    std::memcpy(&sector[82], "FAT32   ", 8);
    std::memcpy(&sector[71], "ZRFS TEST  ", 11);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    card->Patch(512, sector.data(), sector.size());
    EXPECT_EQ(Init(), QDiskSystem::kOpened);
    theQDiskSystem.CloseAll();
    // Sector 0 still has its ZRFS label, so this refusal shows that the label is taken from sector
    // 1.
    std::memcpy(&sector[71], "NOTZ", 4);
    card->Patch(512, sector.data(), sector.size());
    EXPECT_EQ(Init(), QDiskSystem::kNotZrfs);
}

// ---- The file table and the lock map ------------------------------------------

TEST_P(QDiskSystemInit, EntriesPassedOverByAttribute)
{
    // Entries 3 and 5 keep the archive bit, so the directory and skip bits must exclude them by
    // themselves. Entry 7 shows that a bare 0x01 does not qualify either.
    card->PatchByte(EntryOffset(3) + 11, zrfs::kAttrDirectory | zrfs::kAttrArchive);
    card->PatchByte(EntryOffset(5) + 11, zrfs::kAttrSkip | zrfs::kAttrArchive);
    card->PatchByte(EntryOffset(7) + 11, 0x01);
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    std::vector<int> positions;
    for (const DirFileEntry& e : theQDiskSystem.GetFileList())
        positions.push_back(e.tablePosition);
    std::vector<int> expected;
    for (int i = 0; i < 30; ++i)
        if (i != 3 && i != 5 && i != 7)
            expected.push_back(i);
    EXPECT_EQ(positions, expected);
}

TEST_P(QDiskSystemInit, LockFlagsFollowTheTablePositionNotTheListPosition)
{
    zrcam::CardImageOptions options;
    // The lock map has two bytes for each table position, the second being the lock flags. With
    // entry 2 gone, position 4 is at index 3 of the list; a lookup by index would hand its 0x02 to
    // position 5.
    options.lockFlags = {{4, 0x02}, {6, 0x08}};
    MakeCard(options);
    card->PatchByte(Volume().dataStart + zrfs::kLockMapOffset + 2 * 6, 0x5A);  // pair 6's other byte
    card->PatchByte(EntryOffset(2) + 11, zrfs::kAttrDirectory);                // list shifts by one after 2
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    for (const DirFileEntry& e : theQDiskSystem.GetFileList()) {
        SCOPED_TRACE(int(e.tablePosition));
        const uint8_t want = e.tablePosition == 4 ? 0x02 : e.tablePosition == 6 ? 0x08 : 0;
        // In a loaded entry the attribute holds the lock flags, no longer the table's attribute
        // byte.
        EXPECT_EQ(e.attribute, want);
        // The unary plus passes a promoted copy of the value instead of a reference to the field.
        EXPECT_EQ(+e.lockOther, e.tablePosition == 6 ? 0x5A : 0);
    }
}

TEST_P(QDiskSystemInit, RecordingTimesComeThrough)
{
    zrcam::CardImageOptions options;
    options.times = {{0, ZrTime{26, 12, 21, 18, 30, 5}}, {9, ZrTime{25, 1, 2, 3, 4, 5}}};
    MakeCard(options);
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    const auto& files = theQDiskSystem.GetFileList();
    // Compared as raw bytes, so the order of the fields counts too: 26 is 0x1A, 12 is 0x0C, 21 is
    // 0x15.
    EXPECT_EQ(0, std::memcmp(&files[0].time, "\x1A\x0C\x15\x12\x1E\x05", 6));
    EXPECT_EQ(0, std::memcmp(&files[9].time, "\x19\x01\x02\x03\x04\x05", 6));
    EXPECT_EQ(files[1].time.year, 0) << "zero until recorded";
}

TEST_P(QDiskSystemInit, UnreadableLockMapLoadsWithEveryEntryLocked)
{
    // Without the map nobody can tell which recordings are locked, so all count as locked and the
    // card still opens.
    plan->failAtPosition = Volume().dataStart + zrfs::kLockMapOffset;
    testsupport::TraceCapture trace;
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    ASSERT_EQ(theQDiskSystem.GetFileList().size(), 30u);
    for (const DirFileEntry& e : theQDiskSystem.GetFileList())
        EXPECT_TRUE(e.attribute & zrfs::kLockBits);
    EXPECT_TRUE(trace.Contains("QDiskSystem::LoadFileEntry() - Read Lock Map Failed"));
}

TEST_P(QDiskSystemInit, LoadFileEntryRereadsTheTable)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    // Offset 1 is the flag byte of position 0. Both patches come after Init, so the list knows
    // nothing of them until it is loaded again.
    card->PatchByte(Volume().dataStart + zrfs::kLockMapOffset + 1, 0x02);
    // An attribute of 0 drops the last entry, which takes the list from 30 to 29.
    card->PatchByte(EntryOffset(29) + 11, 0);
    ASSERT_EQ(theQDiskSystem.LoadFileEntry(), 0);
    ASSERT_EQ(theQDiskSystem.GetFileList().size(), 29u);
    EXPECT_EQ(theQDiskSystem.GetFileList()[0].attribute, 0x02);
}

// ---- Opening files by name ----------------------------------------------------

TEST_P(QDiskSystemInit, OpenByNameComparesTheFirstEightCharacters)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    QDiskFileIO file;
    ASSERT_TRUE(file.Open("PICT0002.AVI and more", "rb"));
    EXPECT_EQ(file.Tell(FileIOInstance::kSize), 0x8000000);
    EXPECT_EQ(theQDiskSystem.OpenFileCount(), 1u);
    QDiskFileIO other;
    EXPECT_FALSE(other.Open("PICT0099", "rb"));
    EXPECT_FALSE(other.Open("PICT000", "rb")) << "a shorter name matches nothing";
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(theQDiskSystem.OpenFileCount(), 0u);
}

TEST_P(QDiskSystemInit, EntriesPointingOffTheCardDoNotOpen)
{
    // FAT numbers its data clusters from 2, so cluster 0 is no place for a file.
    const uint8_t clusterZero[2] = {0, 0};
    card->Patch(EntryOffset(0) + 26, clusterZero, 2);
    const uint8_t farCluster[2] = {0xFF, 0x7F};  // high half: far beyond 4 GiB
    card->Patch(EntryOffset(1) + 20, farCluster, 2);
    // This entry starts on the card, but a size of 0xFFFFFFFF carries its end past it, so the end
    // must be checked as well as the start.
    const uint8_t hugeSize[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    card->Patch(EntryOffset(29) + 28, hugeSize, 4);
    // Bad entries do not fail Init; they are refused one by one at Open, and the same object can
    // still open a good entry afterwards.
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    QDiskFileIO file;
    EXPECT_FALSE(file.Open("PICT0001", "rb"));
    EXPECT_FALSE(file.Open("PICT0002", "rb"));
    EXPECT_FALSE(file.Open("PICT0030", "rb"));
    EXPECT_TRUE(file.Open("PICT0003", "rb"));
    file.Close();
}

TEST_P(QDiskSystemInit, InitOnAnOpenCardClosesItsFilesFirst)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    QDiskFileIO a, b;
    ASSERT_TRUE(a.Open("PICT0001", "rb"));
    ASSERT_TRUE(b.Open("PICT0002", "rb"));
    // The files must be closed by this call, since they were opened on the card's previous
    // opening.
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(theQDiskSystem.OpenFileCount(), 0u);
    EXPECT_TRUE(theQDiskSystem.m_alive);
}

TEST_P(QDiskSystemInit, AFileDestroyedWithoutCloseLeavesTheOpenList)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    {
        QDiskFileIO file;
        ASSERT_TRUE(file.Open("PICT0001", "rb"));
        EXPECT_EQ(theQDiskSystem.OpenFileCount(), 1u);
    }
    EXPECT_EQ(theQDiskSystem.OpenFileCount(), 0u);
    theQDiskSystem.CloseAll();  // would touch the destroyed file otherwise
}

TEST_P(QDiskSystemInit, AFileOpenedForReadingDoesNotWrite)
{
    ASSERT_EQ(Init(), QDiskSystem::kOpened);
    QDiskFileIO file;
    // In stdio "r+b" would permit writing too; here it gives read access only.
    ASSERT_TRUE(file.Open("PICT0001", "r+b"));
    char head[16];
    EXPECT_EQ(file.Read(head, sizeof head), 16);
    EXPECT_EQ(file.Write(head, sizeof head), -1) << "a file opened for reading does not write";
    file.Close();
}

ZR_CARD_BACKENDS(QDiskSystemInit);
ZR_CARD_BACKENDS(QDiskSystemDamage);

}  // namespace
