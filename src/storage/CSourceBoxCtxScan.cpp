// The card scan: the camera's layout checked, the recording volume found, and
// the file table's recordings listed from their header sectors.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/VirtualMemory.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/GroupOrder.h"
#include "storage/LittleEndian.h"
#include "storage/SideData.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
static_assert(zrfs::kFileTableSize == zrfs::kFileTableEntries * sizeof(FileEntry), "the directory is the table");
// The first partition entry's starting sector, in a partition table's sector.
constexpr size_t kFirstPartitionStart = 454;

// Data start in bytes from the volume's start of the boot sector of a volume
// that begins `start` sectors in; 0 when the sector does not describe one.
int64_t DataOffsetOf(const uint8_t* sector, uint32_t start)
{
    const zrfs::BootForm form = zrfs::ClassifyBootSector(sector, zrfs::kVolumeFat32Types);
    const auto boot = le::Read<zrfs::VolumeBootSector>(sector, 0);
    if (form == zrfs::BootForm::kUnknown || boot.bytesPerSector != kSector)
        return 0;
    uint64_t fatSize = boot.fatSize16;
    if (form == zrfs::BootForm::kFat32) {
        fatSize = boot.fatSize32;
        if (fatSize > 0xFFFFF)
            return 0;
    }
    const uint64_t a = start + uint64_t{boot.reservedSectors} + boot.fatCount * fatSize;
    const uint64_t rootSectors = (uint64_t{boot.rootEntries} * 32 + 511) / 512;
    if (a + rootSectors < 2u * boot.sectorsPerCluster)
        return 0;
    return static_cast<int64_t>(a * kSector);
}

int64_t RecordingTime(const FileEntry* entry) { return ZrTimeToTime(entry->time); }

}  // namespace

bool CSourceBoxCtx::ReadAt(int64_t position, void* out, int64_t n)
{
    return position >= 0 && ReadDeviceAt(position, out, n) == ReadResult::kDone;
}

// Every failed scan leaves the source closed, so that the next Start checks the
// card again instead of running a job on one that never passed.
FileEntry* CSourceBoxCtx::FailScan()
{
    Close();
    m_jobList.clear();
    return nullptr;
}

FileEntry* CSourceBoxCtx::ScanCard()
{
    m_jobList = m_mainList;
    ReuseDetachedDirectory();  // no list refers to them any more
    // Heap memory, not committed up front: a scan reads sectors and an export only
    // as much of it as its chunks fill, and a block the heap keeps from a source
    // before is taken again without the kernel clearing it.
    if (!m_workBuffer && !(m_workBuffer = new (std::nothrow) uint8_t[kWorkBufferSize]))
        return FailScan();
    if (!m_owner || !m_owner->IsCardSource() || !OpenCardDrive() || !CheckCard())
        return FailScan();
    m_dataOffset = FindDataOffset();
    if (m_dataOffset == 0)
        return FailScan();
    m_dataStart = zrfs::kVolumeStart + m_dataOffset;
    if (!m_directory && !(m_directory = static_cast<FileEntry*>(platform::VirtualCommit(zrfs::kFileTableSize))))
        return FailScan();
    std::vector<FileEntry*> list;
    if (!ReadAt(m_dataStart, m_directory, zrfs::kFileTableSize) || !ListRecordings(list) || list.empty() ||
        !ApplyLockMap(list))
        return FailScan();
    StableSortByKey(list, RecordingTime);
    // Listed as the player lists them: a job record's "first" counts in its list.
    GroupByKey(list, [](const FileEntry* entry) { return entry->group; });
    m_mainList = std::move(list);
    return m_mainList.front();
}

bool CSourceBoxCtx::OpenCardDrive()
{
    const int number = m_owner->SourceDriveNumber();
    if (number < 0)
        return false;
    CloseDevice();
    // A write-protected card still lists and exports; the jobs that write then fail.
    return OpenDevice(number, platform::Access::kReadWrite) || OpenDevice(number, platform::Access::kRead);
}

bool CSourceBoxCtx::CheckCard()
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(0, sector, kSector) || !zrfs::HasBootSignature(sector))
        return false;
    if (le::Read<zrfs::Fat16BootSector>(sector, 0).totalSectors32 == 0 && !ReadAt(kSector, sector, kSector))
        return false;
    const auto boot = le::Read<zrfs::Fat16BootSector>(sector, 0);
    return std::memcmp(boot.label, "ZRFS", 4) == 0;
}

// The sector at the volume's start is either its boot sector or a partition
// table whose first entry gives the boot sector's place, in sectors from there.
int64_t CSourceBoxCtx::FindDataOffset()
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(zrfs::kVolumeStart, sector, kSector) || !zrfs::HasBootSignature(sector))
        return 0;
    if (zrfs::ClassifyBootSector(sector, zrfs::kVolumeFat32Types) != zrfs::BootForm::kUnknown)
        return DataOffsetOf(sector, 0);
    const auto start = le::Read<uint32_t>(sector, kFirstPartitionStart);
    if (!ReadAt(zrfs::kVolumeStart + int64_t{start} * kSector, sector, kSector))
        return 0;
    return DataOffsetOf(sector, start);
}

bool CSourceBoxCtx::ListRecordings(std::vector<FileEntry*>& list)
{
    for (int k = 0; k < zrfs::kFileTableEntries; ++k) {
        FileEntry& entry = m_directory[k];
        const auto mark = static_cast<uint8_t>(entry.mark);
        if (mark == 'D' || mark == 0xE5)
            continue;
        if (mark == 0)
            return true;
        if (mark != 'P' || FirstCluster(entry) < 2)
            return false;
        if (!ReadAt(SlotPosition(entry), m_workBuffer, kSector))
            return false;
        if (le::Read<uint32_t>(m_workBuffer, 0) == avi::kRiff) {
            RewriteFromHeader(entry, static_cast<uint8_t>(k));
            list.push_back(&entry);
        }
    }
    return true;
}

// The header sector is in the work buffer.
void CSourceBoxCtx::RewriteFromHeader(FileEntry& entry, uint8_t position)
{
    const auto header = le::Read<zrfs::SlotHeader>(m_workBuffer, 0);
    std::memset(entry.zero, 0, sizeof entry.zero);
    entry.resolution = ResolutionCode(header.file.avih.width, header.file.avih.height);
    entry.tablePosition = position;
    entry.fps = static_cast<uint8_t>(header.video.strh.rate);
    entry.time = header.time;
    entry.totalFrames = header.file.avih.totalFrames;
    entry.noFrames = entry.totalFrames == 0 ? 1 : 0;
    entry.group = header.group;
    entry.lock = 0;
}

bool CSourceBoxCtx::ApplyLockMap(const std::vector<FileEntry*>& list)
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(m_dataStart + zrfs::kLockMapOffset, sector, kSector))
        return false;
    const auto map = le::Read<zrfs::LockMap>(sector, 0);
    for (FileEntry* entry : list)
        entry->lock = map.pairs[entry->tablePosition].flags;
    return true;
}
