// The card scan: the camera's layout checked, the recording volume found, and
// the file table's recordings listed from their header sectors.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/VirtualMemory.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/GroupOrder.h"
#include "storage/SideData.h"

namespace {

constexpr int64_t kSector = 512;
constexpr int64_t kVolumeStart = 0x8000000;
constexpr int64_t kClusterBytes = 32768;
constexpr int64_t kLockMapOffset = 0x2000;

template <typename T>
T Get(const uint8_t* p, size_t offset)
{
    T value;
    std::memcpy(&value, p + offset, sizeof value);
    return value;
}

bool Signed(const uint8_t* sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

bool Has(const uint8_t* sector, size_t offset, const char* text)
{
    return std::memcmp(sector + offset, text, std::strlen(text)) == 0;
}

// 1 for a FAT12/FAT16 boot sector, 3 for the 32-bit forms, 0 for anything else.
int BootSectorType(const uint8_t* sector)
{
    if (Has(sector, 54, "FAT12") || Has(sector, 54, "FAT16"))
        return 1;
    if (Has(sector, 82, "FAT32") || Has(sector, 82, "ZRFS ") || Has(sector, 82, "ZRFAT"))
        return 3;
    return 0;
}

// Data start in bytes from the volume's start of the boot sector of a volume
// that begins `start` sectors in; 0 when the sector does not describe one.
int64_t DataStartOf(const uint8_t* boot, uint32_t start)
{
    const int type = BootSectorType(boot);
    if (type == 0 || Get<uint16_t>(boot, 11) != kSector)
        return 0;
    uint64_t fatSize = Get<uint16_t>(boot, 22);
    if (type == 3) {
        fatSize = Get<uint32_t>(boot, 36);
        if (fatSize > 0xFFFFF)
            return 0;
    }
    const uint64_t a = start + uint64_t{Get<uint16_t>(boot, 14)} + boot[16] * fatSize;
    const uint64_t rootSectors = (uint64_t{Get<uint16_t>(boot, 17)} * 32 + 511) / 512;
    if (a + rootSectors < 2u * boot[13])
        return 0;
    return static_cast<int64_t>(a * kSector);
}

bool EarlierRecording(const FileEntry* a, const FileEntry* b)
{
    return ZrTimeToTime(a->time) < ZrTimeToTime(b->time);
}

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
    ReleaseDetachedDirectories();  // no list refers to them any more
    // Heap memory, not committed up front: a scan reads sectors and an export only
    // as much of it as its chunks fill, and a block the heap keeps from a source
    // before is taken again without the kernel clearing it.
    if (!m_workBuffer && !(m_workBuffer = new (std::nothrow) uint8_t[kWorkBufferSize]))
        return FailScan();
    if (!m_owner || !m_owner->IsCardSource() || !OpenCardDrive() || !CheckCard())
        return FailScan();
    m_dataStart = FindDataStart();
    if (m_dataStart == 0)
        return FailScan();
    m_fileTablePos = kVolumeStart + m_dataStart;
    if (!m_directory && !(m_directory = static_cast<FileEntry*>(platform::VirtualCommit(kTableBytes))))
        return FailScan();
    std::vector<FileEntry*> list;
    if (!ReadAt(m_fileTablePos, m_directory, kTableBytes) || !ListRecordings(list) || list.empty() ||
        !ApplyLockMap(list))
        return FailScan();
    std::stable_sort(list.begin(), list.end(), EarlierRecording);
    // Listed as the player lists them: a job record's "first" counts in its list.
    GroupByKey(list, [](const FileEntry* entry) { return entry->group; });
    m_mainList = std::move(list);
    return m_mainList.front();
}

bool CSourceBoxCtx::OpenCardDrive()
{
    const char digit = m_owner->SourceDriveDigit();
    if (digit < '0' || digit > '9')
        return false;
    CloseDevice();
    // A write-protected card still lists and exports; the jobs that write then fail.
    return OpenDevice(digit - '0', platform::Access::kReadWrite) || OpenDevice(digit - '0', platform::Access::kRead);
}

bool CSourceBoxCtx::CheckCard()
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(0, sector, kSector) || !Signed(sector))
        return false;
    if (Get<uint32_t>(sector, 32) == 0 && !ReadAt(kSector, sector, kSector))
        return false;
    return Has(sector, 43, "ZRFS");
}

// The sector at the volume's start is either its boot sector or a partition
// table whose first entry gives the boot sector's place, in sectors from there.
int64_t CSourceBoxCtx::FindDataStart()
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(kVolumeStart, sector, kSector) || !Signed(sector))
        return 0;
    if (BootSectorType(sector) != 0)
        return DataStartOf(sector, 0);
    const uint32_t start = Get<uint32_t>(sector, 454);
    if (!ReadAt(kVolumeStart + int64_t{start} * kSector, sector, kSector))
        return 0;
    return DataStartOf(sector, start);
}

bool CSourceBoxCtx::ListRecordings(std::vector<FileEntry*>& list)
{
    for (int k = 0; k < kTableEntries; ++k) {
        FileEntry& entry = m_directory[k];
        const auto mark = static_cast<uint8_t>(entry.mark);
        if (mark == 'D' || mark == 0xE5)
            continue;
        if (mark == 0)
            return true;
        if (mark != 'P' || FirstCluster(entry) < 2)
            return false;
        const int64_t header = m_fileTablePos + (int64_t{FirstCluster(entry)} - 2) * kClusterBytes;
        if (!ReadAt(header, m_workBuffer, kSector))
            return false;
        if (Has(m_workBuffer, 0, "RIFF")) {
            RewriteFromHeader(entry, static_cast<uint8_t>(k));
            list.push_back(&entry);
        }
    }
    return true;
}

// The header sector is in the work buffer.
void CSourceBoxCtx::RewriteFromHeader(FileEntry& entry, uint8_t position)
{
    const uint8_t* header = m_workBuffer;
    std::memset(entry.zero, 0, sizeof entry.zero);
    entry.resolution = ResolutionCode(Get<uint32_t>(header, 64), Get<uint32_t>(header, 68));
    entry.tablePosition = position;
    entry.fps = header[132];
    entry.time = Get<ZrTime>(header, 310);
    entry.totalFrames = Get<uint32_t>(header, 48);
    entry.noFrames = entry.totalFrames == 0 ? 1 : 0;
    entry.group = header[321];
    entry.lock = 0;
}

bool CSourceBoxCtx::ApplyLockMap(const std::vector<FileEntry*>& list)
{
    uint8_t* sector = m_workBuffer;
    if (!ReadAt(m_fileTablePos + kLockMapOffset, sector, kSector))
        return false;
    for (FileEntry* entry : list)
        entry->lock = sector[2 * entry->tablePosition + 1];
    return true;
}
