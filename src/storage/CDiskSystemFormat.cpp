/*
 * Lays out a raw card from start to finish. FormatCard drives the work: it refuses what it can
 * before touching the card, writes the FAT16 area, then has FormatVolume write the recording
 * volume, LayoutZRFS put the file table and chains into it, ClearSlots blank the slots and
 * FinishFormat add the settings and the program. The order matters, because each step reads back
 * from the card what an earlier one wrote. All steps work through the one device that FormatCard
 * opened, and LayoutZRFS leaves the slot count in m_fileCount for ClearSlots.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "storage/CDiskSystem.h"
#include "storage/DiskFileIO.h"
#include "storage/Fat16Writer.h"
#include "storage/LittleEndian.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
constexpr int64_t kChunkSectors = 64;                        // FATs go out in 32 KiB writes
constexpr uint32_t kMaxSlots = zrfs::kFileTableEntries - 1;  // the table keeps a closing zero entry

// The name the program is copied under: the last part of its path.
std::string ProgramName(const std::string& path)
{
    // A path that is empty or ends in a slash has no last part, so the fixed name stands in.
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? "BLVPlayer.exe" : name;
}

// Follows the /proc/self/exe link. An error gives an empty path, which FormatCard refuses before
// its first write.
std::string RunningProgram()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

}  // namespace

bool CDiskSystem::ReadAt(int64_t offset, void* buffer, int64_t n)
{
    return SetDevicePointer64(offset) && ReadDevice(buffer, n);
}

bool CDiskSystem::WriteAt(int64_t offset, const void* buffer, int64_t n)
{
    return SetDevicePointer64(offset) && WriteDevice(buffer, n);
}

// Writes `fatSectors` sectors from card byte `at`: the 12 bytes of `head`, then zeros. One buffer
// serves every write, so the head is wiped from it after the first; otherwise it would recur every
// 32 KiB. 100 sectors go out as 64 and then 36.
bool CDiskSystem::WriteFat(const uint8_t* head, uint32_t fatSectors, int64_t at)
{
    std::vector<uint8_t> chunk(size_t(kChunkSectors * kSector), 0);
    std::memcpy(chunk.data(), head, 12);
    for (int64_t done = 0; done < fatSectors;) {
        const int64_t n = std::min<int64_t>(kChunkSectors, fatSectors - done);
        if (!WriteAt(at + done * kSector, chunk.data(), n * kSector))
            return false;
        if (done == 0)
            std::memset(chunk.data(), 0, 12);
        done += n;
    }
    return true;
}

bool CDiskSystem::FormatVolume(uint64_t sectors)
{
    // FormatCard already holds this mutex when it calls in; the mutex is recursive, so the same
    // thread may lock it again.
    const std::lock_guard lock(m_mutex);
    const std::optional<zrfs::ZrfsVolume> volume = zrfs::ComputeVolume(sectors);
    if (!volume)
        return false;
    const zrfs::ZrfsVolume& v = *volume;
    m_heads = static_cast<uint8_t>(v.geometry.heads);
    m_sectorsPerTrack = static_cast<uint8_t>(v.geometry.sectorsPerTrack);
    m_cylinders = static_cast<uint16_t>(v.sectors / v.geometry.heads / v.geometry.sectorsPerTrack);

    zrfs::VolumeBootSector boot = zrfs::BuildVolumeBootSector(v);
    // The format marker goes on only once the whole layout is written.
    boot.fsType[6] = ' ';
    boot.fsType[7] = ' ';
    const zrfs::FsInfoSector info = zrfs::BuildFsInfoSector();
    // The reserved area can reach 71 sectors, more than a 32 KiB buffer holds.
    std::vector<uint8_t> reserved(size_t(v.reserved) * kSector, 0);
    // The copy for sector 6 is taken before the signature and cluster size are cleared below, so
    // it stays valid while sector 0 does not. The copies need at least 8 reserved sectors.
    std::memcpy(&reserved[6 * kSector], &boot, kSector);
    std::memcpy(&reserved[7 * kSector], &info, kSector);
    std::memcpy(&reserved[1 * kSector], &info, kSector);
    // Sector 0 stays invalid while the volume is written.
    boot.signature[0] = boot.signature[1] = 0;
    boot.sectorsPerCluster = 0;
    std::memcpy(&reserved[0], &boot, kSector);
    if (!WriteAt(zrfs::kVolumeStart, reserved.data(), int64_t(reserved.size())))
        return false;

    // Three little-endian FAT32 entries: 0x0FFFFFF8 and 0x0FFFFFFF are the reserved ones, and the
    // third ends the chain of cluster 2, the root directory zeroed below.
    const uint8_t fatHead[12] = {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F};
    if (!WriteFat(fatHead, v.fatSectors, zrfs::kVolumeStart + int64_t(v.reserved) * kSector))
        return false;
    const std::vector<uint8_t> root(size_t(zrfs::kClusterSize), 0);
    if (!WriteAt(v.dataStart, root.data(), zrfs::kClusterSize))
        return false;

    // Sector 0 is read back and only the three cleared places are restored, so the blanked format
    // marker stays blank until FinishFormat.
    uint8_t sector[kSector];
    if (!ReadAt(zrfs::kVolumeStart, sector, kSector))
        return false;
    sector[510] = 0x55;
    sector[511] = 0xAA;
    sector[13] = zrfs::kSectorsPerCluster;
    return WriteAt(zrfs::kVolumeStart, sector, kSector);
}

// Takes the geometry from the boot sector on the card, not from `sectors`. `bufferA` must hold 512
// bytes and keeps that sector afterwards; OpenSettingsSector looks for the format marker in it.
uint32_t CDiskSystem::LayoutZRFS(uint64_t sectors, uint8_t* bufferA, uint8_t* bufferB, bool write)
{
    const std::lock_guard lock(m_mutex);
    uint8_t* a = bufferA;
    if (!ReadAt(zrfs::kVolumeStart, a, kSector)) {
        // A volume that cannot be used also answers 0, but leaves the device open.
        // OpenSettingsSector tells the two apart by this close.
        CloseDevice();
        return 0;
    }
    const zrfs::BootForm form = zrfs::ClassifyBootSector(a, zrfs::kVolumeFat32Types);
    const bool fat16 = form == zrfs::BootForm::kFat16;
    if (!zrfs::HasBootSignature(a) || form == zrfs::BootForm::kUnknown || le::Read<uint16_t>(a, 11) != kSector ||
        a[13] == 0)
        return 0;
    const uint64_t perCluster = a[13];
    const uint64_t reserved = le::Read<uint16_t>(a, 14);
    const uint64_t fats = a[16];
    // Rounded up to whole sectors: 512 root entries of 32 bytes take 32 sectors, and 513 take 33.
    const uint64_t rootSectors = (uint64_t(le::Read<uint16_t>(a, 17)) * 32 + 511) / 512;
    const uint64_t total = le::Read<uint16_t>(a, 19) != 0 ? le::Read<uint16_t>(a, 19) : le::Read<uint32_t>(a, 32);
    const uint64_t fatSize = fat16 ? le::Read<uint16_t>(a, 22) : le::Read<uint32_t>(a, 36);
    if (fatSize >= 0x100000)
        return 0;
    const uint64_t area = reserved + fats * fatSize;
    // The subtraction below must not wrap, and the byte offset must fit the 32-bit result.
    if (area + rootSectors < 2 * perCluster || total < area + rootSectors || area * kSector > UINT32_MAX)
        return 0;
    const uint64_t clusters = (total - rootSectors - area) / perCluster;
    m_dataAreaSector = static_cast<uint32_t>(area);
    const auto offset = static_cast<uint32_t>(area * kSector);
    if (!write)
        return offset;

    // Cluster 2 holds the system sectors, so the slots share the clusters after it.
    const uint32_t n = std::min<uint64_t>(
        clusters > 0 ? (clusters - 1) * perCluster / zrfs::kSectorsPerCluster / zrfs::kClustersPerSlot : 0, kMaxSlots);
    zrfs::ZrfsVolume v{};
    // CheckSettingsPlace compares this same difference with the info sector's volumeSectors, so
    // both must be computed alike.
    v.sectors = static_cast<uint32_t>(sectors - zrfs::kVolumeStartSector);
    v.slots = n;
    m_fileCount = n;
    const int64_t dataStart = zrfs::kVolumeStart + offset;
    const auto table = zrfs::BuildFileTable(v);
    const zrfs::InfoSector info = zrfs::BuildInfoSector(v);
    if (!WriteAt(dataStart, table.data(), zrfs::kFileTableSize) ||
        !WriteAt(dataStart + zrfs::kInfoSectorOffset, &info, kSector))
        return 0;

    // The chains cover entries 3 up to the last slot's cluster; the sector after
    // them is read and written back with them.
    const int64_t chainBytes = int64_t(n) * 16384 + kSector;
    // Each slot takes 16,384 bytes of chain, which is 4,096 four-byte entries. The file table and
    // info sector are already on the card here, so a 0 from this point on does not mean an
    // untouched volume.
    if (chainBytes > int64_t(fatSize) * kSector)
        return 0;
    std::vector<uint8_t> fat(static_cast<size_t>(chainBytes), 0);
    const int64_t fatAt = zrfs::kVolumeStart + int64_t(reserved) * kSector;
    if (!ReadAt(fatAt, fat.data(), chainBytes))
        return 0;
    const std::vector<uint32_t> chains = zrfs::BuildFatPrefix(v);
    // Entries 0 to 2 fill the first 12 bytes and stay as read. That shift pushes the end of the
    // chains 12 bytes into the extra sector.
    std::memcpy(fat.data() + 12, chains.data() + 3, (chains.size() - 3) * 4);
    if (!WriteAt(fatAt, fat.data(), chainBytes))
        return 0;
    (void)bufferB;
    return offset;
}

// Walks the file table as read back from the card and zeroes the first sector of each 'P' entry's
// first cluster. A zero mark ends the walk; a mark other than 'P', 'D' or 0xE5 fails the format.
bool CDiskSystem::ClearSlots(uint32_t dataOffset, uint64_t sectors, Progress progress, void* user)
{
    const int64_t start = zrfs::kVolumeStart + dataOffset;
    std::vector<zrfs::DirFileEntry> table(zrfs::kFileTableEntries);
    if (!ReadAt(start, table.data(), zrfs::kFileTableSize))
        return false;
    const uint8_t zeros[kSector] = {};
    double p = 5;
    // The slots share the range from 5 to 98 percent. With 31 slots the step is 3, so the reports
    // run 5, 8 and so on up to 95, since each is made before its step is added.
    const double step = m_fileCount ? 93.0 / m_fileCount : 0;
    for (const zrfs::DirFileEntry& e : table) {
        const auto mark = static_cast<uint8_t>(e.name[0]);
        if (mark == 0)
            return true;
        if (mark == 'D' || mark == 0xE5)
            continue;
        const int64_t at = zrfs::ClusterStart(start, zrfs::FirstCluster(e));
        // The bounds are tested before the write, so an entry pointing outside the card fails
        // without writing.
        if (mark != 'P' || at < 0 || at + kSector > int64_t(sectors) * kSector || !WriteAt(at, zeros, kSector))
            return false;
        if (progress)
            progress(user, static_cast<int>(p));
        p += step;
    }
    return true;
}

bool CDiskSystem::FinishFormat(uint32_t dataOffset, const std::string& programName, FileIOInstance& program)
{
    uint8_t sector[kSector];
    const int64_t settingsAt = zrfs::kVolumeStart + dataOffset + zrfs::kSettingsSectorOffset;
    if (!ReadAt(settingsAt, sector, kSector))
        return false;
    // The same two bytes that WriteTimeZone compares and sets. A negative offset is stored as a
    // signed byte, so -5 becomes 0xFB. The rest of the sector goes back as read.
    sector[40] = 'U';
    sector[41] = static_cast<uint8_t>(UtcOffsetHours());
    if (!WriteAt(settingsAt, sector, kSector))
        return false;
    uint8_t ones[kSector];
    // UploadFirmware keeps a slot's header in this first sector, so filling it with 0xFF wipes any
    // earlier header.
    std::memset(ones, 0xFF, kSector);
    if (!WriteAt(zrfs::kFirmwareSlot1, ones, kSector) || !WriteAt(zrfs::kFirmwareSlot2, ones, kSector))
        return false;
    uint16_t date = 0, time = 0;
    DosDateTime(std::time(nullptr), date, time);
    if (!Fat16Writer(*this, zrfs::kFirmwareSlot1).WriteFile(programName, program, date, time))
        return false;
    // The marker goes on last: a format that failed anywhere leaves a card that is
    // not taken for formatted.
    if (!ReadAt(zrfs::kVolumeStart, sector, kSector))
        return false;
    // Bytes 88 and 89 are the last two of the boot sector's fsType field, which FormatVolume left
    // as spaces.
    sector[88] = 0xB2;
    sector[89] = 0x02;
    return WriteAt(zrfs::kVolumeStart, sector, kSector);
}

bool CDiskSystem::FormatCard(const char* drive, const uint8_t* templ, int64_t size, Progress progress, void* user,
                             int& code)
{
    // Set first, so that a refused call or a null `drive` also reports -1. Once the lookup has
    // succeeded `code` stays 0, even if a later step fails; the return value tells.
    code = kFailed;
    const Exclusive exclusive(*this);
    DriveInfo info;
    if (exclusive.Refused() || !drive || !LookupDrive(drive[0], true, info, code))
        return false;
    // Everything that can be known beforehand is checked before the first write.
    if (!zrfs::ComputeVolume(info.sectors) || !templ || size != zrfs::kFat16AreaSize)
        return false;
    // The shape comes from the template in memory, so the program's size can be checked while the
    // card is still untouched.
    const std::optional<Fat16Shape> shape = ReadFat16Shape(templ, zrfs::kFirmwareSlot1);
    const std::string path = m_programPath.empty() ? RunningProgram() : m_programPath;
    DiskFileIO program;
    if (!shape || path.empty() || !program.Open(path.c_str(), "rb"))
        return false;
    if (const int64_t bytes = program.Tell(FileIOInstance::kSize); bytes < 0 || bytes > shape->Capacity())
        return false;
    OwnDevice device(*this);
    if (!device.Open(info.number))
        return false;
    if (progress)
        progress(user, 5);

    std::vector<uint8_t> area(templ, templ + size);
    const auto total = static_cast<uint32_t>(info.sectors);
    // The template's 32-bit sector total at byte 32 becomes this card's. CheckZrfsTag reads the
    // same word, and looks at sector 1 instead when it is zero.
    std::memcpy(&area[32], &total, sizeof total);
    if (!WriteAt(0, area.data(), size) || !FormatVolume(info.sectors))
        return false;
    uint8_t a[kSector], b[kSector];
    const uint32_t dataOffset = LayoutZRFS(info.sectors, a, b, true);
    // The flush comes last, so success is answered only after every write above was pushed out.
    if (dataOffset == 0 || !ClearSlots(dataOffset, info.sectors, progress, user) ||
        !FinishFormat(dataOffset, ProgramName(path), program) || !FlushDevice())
        return false;
    if (progress)
        progress(user, 100);
    return true;
}
