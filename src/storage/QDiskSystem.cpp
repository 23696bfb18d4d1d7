/*
 * Opens a camera card in stages and hands out its recordings as QDiskFileIO objects. Init runs
 * OpenCard, which finds the drive, checks the format marker and boot sectors, loads the file table
 * with its lock flags, and last starts the watchdog; each stage relies on buffers and offsets
 * filled by the ones before it. The object reads the card through its own inherited device, while
 * OpenByName gives each file a separate handle. The open-file list is guarded by m_openMutex, and
 * the atomic m_physicalDrive tells the watchdog which drive to probe, with -1 meaning none.
 */
#include "storage/QDiskSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/Trace.h"
#include "storage/LittleEndian.h"

QDiskSystem theQDiskSystem;

namespace {

// Sixteen slices of 100 ms put about 1.6 seconds between probes, while a stop request is looked
// for after each slice.
constexpr int kProbeSlices = 16;
constexpr uint32_t kSliceMs = 100;
constexpr size_t kNameLength = 8;
// An unreadable lock map must not let a delete job treat a locked recording as free.
constexpr uint8_t kLockedWhenUnknown = 0x02;

// Compares only the length of `text`, so the field in the sector needs no terminator. The caller
// keeps offset plus length within 512.
bool TextAt(const std::array<uint8_t, 512>& sector, size_t offset, const char* text)
{
    return std::memcmp(sector.data() + offset, text, std::strlen(text)) == 0;
}

// The type code of a boot sector whose 32-bit form may carry one of `fat32Types`.
char Classify(const std::array<uint8_t, 512>& sector, std::initializer_list<const char*> fat32Types)
{
    switch (zrfs::ClassifyBootSector(sector.data(), fat32Types)) {
    case zrfs::BootForm::kFat16: return QDiskSystem::kTypeFat16;
    case zrfs::BootForm::kFat32: return QDiskSystem::kTypeFat32;
    case zrfs::BootForm::kUnknown: break;
    }
    return QDiskSystem::kTypeUnknown;
}

std::string EntryName(const zrfs::DirFileEntry& entry)
{
    // A name that fills all 8 bytes has no terminator, so the length is capped.
    return std::string(entry.name, strnlen(entry.name, kNameLength));
}

}  // namespace

QDiskSystem::~QDiskSystem()
{
    // The watchdog reads this object's fields: it must end before they go.
    CloseAll();
}

int QDiskSystem::Init(char letter)
{
    // This also ends the old watchdog before the fields are refilled. CloseAll closes the listed
    // files but not this object's own device; OpenCard or the failure branch below does that.
    if (m_physicalDrive != -1)
        CloseAll();
    const int result = OpenCard(letter);
    if (result != kOpened) {
        CloseDevice();
        m_physicalDrive = -1;
        m_files.clear();  // the last card's entries must not pass for this one's
    }
    return result;
}

int QDiskSystem::OpenCard(char letter)
{
    // Sets m_physicalDrive, which the open below needs.
    if (const int looked = LookUpVolume(letter); looked != kOpened)
        return looked;
    m_letter = letter;
    ZR_TRACE_AT("QDiskSystem::Init() - Open drive %c , Physical ID %d , Partition ID %d \n", letter,
                m_physicalDrive.load(), m_partition);
    CloseDevice();
    // Init only reads, so a write-protected card still opens.
    if (!OpenDevice(m_physicalDrive, platform::Access::kRead)) {
        ZR_TRACE_AT("QDiskSystem::Init() - Open Physical ID %d failed \n", m_physicalDrive.load());
        return LastDeviceError() == platform::DeviceError::kNoAdminRights ? kNoAdminRights : kPhysicalFailed;
    }
    // The size stands in for the drive geometry the volume must answer.
    m_cardSize = DeviceSize();
    if (m_cardSize < 0) {
        ZR_TRACE_AT("QDiskSystem::Init() - Open drive %c failed \n", letter);
        return kVolumeFailed;
    }
    // A sector that cannot be read gives the same result here as a missing marker.
    if (!CheckZR371Format()) {
        ZR_TRACE_AT("QDiskSystem::Init() - Not ZR Disk Format \n");
        return kNoMarker;
    }
    if (!LoadMBR())
        return kBadMbr;
    if (!LoadVBR())
        return kBadVbr;
    if (!IsZRDisk()) {
        ZR_TRACE_AT("QDiskSystem::Init() - Not ZR Disk Format \n");
        return kNotZrfs;
    }
    if (LoadFileEntry() != 0) {
        ZR_TRACE_AT("QDiskSystem::Init() - Load file entry failed \n");
        return kBadFileTable;
    }
    // A watchdog that does not start is only traced: the card stays usable, but its removal goes
    // unreported.
    if (!StartAndWait())
        ZR_TRACE_AT("QDiskSystem::Init() - watchdog not started \n");
    return kOpened;
}

// The drive must be in the drive table and its device or image must exist; the
// card has no partition table, so the volume is the whole device.
int QDiskSystem::LookUpVolume(char letter)
{
    const std::optional<platform::DriveEntry> drive = platform::CurrentDrives().ByLetter(letter);
    struct stat st {};
    if (!drive || ::stat(drive->path.c_str(), &st) != 0) {
        ZR_TRACE_AT("QDiskSystem::Init() - Open drive %c failed \n", letter);
        return kVolumeFailed;
    }
    m_physicalDrive = drive->number;
    m_partition = 0;
    return kOpened;
}

bool QDiskSystem::ReadSectorAt(int64_t offset, uint8_t* sector)
{
    return SeekDevice(offset) && ReadDevice(sector, zrfs::kSectorSize);
}

bool QDiskSystem::CheckZR371Format()
{
    std::array<uint8_t, 512> sector{};
    if (!ReadSectorAt(zrfs::kVolumeStart, sector.data())) {
        ZR_TRACE_AT("QDiskSystem::CheckZR371Format() - Read VBR_START_ADDR failed\n");
        CloseDevice();
        return false;
    }
    return zrfs::HasFormatMarker(sector.data());
}

bool QDiskSystem::LoadMBR()
{
    if (!ReadSectorAt(0, m_mbr.data())) {
        ZR_TRACE_AT("QDiskSystem::LoadMBR() - Read MBR data failed \n");
        CloseDevice();
        return false;
    }
    if (!zrfs::HasBootSignature(m_mbr.data())) {
        ZR_TRACE_AT("QDiskSystem::LoadMBR() - Signature !=0xAA55 \n");
        return false;
    }
    return true;
}

bool QDiskSystem::LoadVBR()
{
    if (!zrfs::HasBootSignature(m_mbr.data()) || !ReadSectorAt(0, m_firstBoot.data()) ||
        !zrfs::HasBootSignature(m_firstBoot.data()))
        return false;
    // Sector 0 is read here as a boot sector too. If its totalSectors32 is 0, the next sector
    // replaces it in m_firstBoot, and that one is then classified and searched for the label.
    if (le::Read<zrfs::Fat16BootSector>(m_firstBoot.data(), 0).totalSectors32 == 0 &&
        !ReadSectorAt(zrfs::kSectorSize, m_firstBoot.data()))
        return false;
    m_firstType = Classify(m_firstBoot, {"FAT32"});
    if (m_firstType == kTypeUnknown) {
        ZR_TRACE_AT("QDiskSystem::LoadVBR() - Unknown File System Type 1\n");
        return false;
    }
    if (!ReadSectorAt(zrfs::kVolumeStart, m_volumeBoot.data())) {
        ZR_TRACE_AT("QDiskSystem::LoadVBR() - Read Second Partition Failed \n");
        CloseDevice();
        return false;
    }
    m_volumeType = Classify(m_volumeBoot, zrfs::kVolumeFat32Types);
    if (m_volumeType == kTypeUnknown) {
        ZR_TRACE_AT("QDiskSystem::LoadVBR() - Unknown File System Type 2\n");
        return false;
    }
    return zrfs::HasBootSignature(m_volumeBoot.data());
}

bool QDiskSystem::IsZRDisk() const
{
    // The label lies at a different offset in the two boot sector forms, so LoadVBR must have set
    // m_firstType first.
    const size_t label =
        m_firstType == kTypeFat32 ? offsetof(zrfs::VolumeBootSector, label) : offsetof(zrfs::Fat16BootSector, label);
    return TextAt(m_firstBoot, label, "ZRFS");
}

int QDiskSystem::LoadFileEntry()
{
    // Clearing first means a failed load leaves an empty list, not the old one. References and
    // iterators into GetFileList's entries do not survive a reload.
    m_files.clear();
    const int64_t dataStart = zrfs::DataStartFromBootSector(m_volumeBoot.data(), m_volumeType == kTypeFat16);
    if (dataStart < 0) {
        ZR_TRACE_AT("QDiskSystem::LoadFileEntry() - Get VBR Size 0 \n");
        return -1;
    }
    // Kept for later calls: the table, the lock map and every cluster address are computed from
    // it.
    m_dataStart = dataStart;
    if (!LoadTable())
        return -1;
    SeekDevice(0);
    return 0;
}

bool QDiskSystem::LoadTable()
{
    std::array<zrfs::DirFileEntry, zrfs::kFileTableEntries> table;
    if (!SeekDevice(m_dataStart) || !ReadDevice(table.data(), sizeof table)) {
        ZR_TRACE_AT("QDiskSystem::LoadFileEntry() - Read File Entry Failed \n");
        CloseDevice();
        return false;
    }
    zrfs::LockMap locks;
    // A failed lock map does not fail the load; the entries are then listed with the fallback
    // flags.
    ReadLockMap(locks);
    for (size_t i = 0; i < table.size(); ++i) {
        zrfs::DirFileEntry entry = table[i];
        // The filter needs the attribute as stored on the card, so it must run before the lock
        // flags replace that byte below.
        if ((entry.attribute & (zrfs::kAttrDirectory | zrfs::kAttrSkip)) || !(entry.attribute & zrfs::kAttrArchive))
            continue;
        entry.attribute = locks.pairs[i].flags;
        // This is the index in the card's table, not in m_files. If entry 0 is skipped and entry 1
        // is kept, m_files[0] has tablePosition 1 and takes its flags from locks.pairs[1].
        entry.tablePosition = static_cast<uint8_t>(i);
        entry.lockOther = locks.pairs[i].other;
        m_files.push_back(entry);
    }
    return true;
}

void QDiskSystem::ReadLockMap(zrfs::LockMap& map)
{
    if (SeekDevice(m_dataStart + zrfs::kLockMapOffset) && ReadDevice(&map, sizeof map))
        return;
    ZR_TRACE_AT("QDiskSystem::LoadFileEntry() - Read Lock Map Failed \n");
    for (zrfs::LockPair& pair : map.pairs)
        pair = {0, kLockedWhenUnknown};
}

int QDiskSystem::OpenByName(const char* name, QDiskFileIO& file, char mode)
{
    if (m_files.empty() || !name)
        return -1;
    // "ABCDEFGH.AVI" is cut to "ABCDEFGH" and matches that entry, but a shorter "AB.AVI" keeps its
    // extension and does not match "AB". The first match in table order wins.
    const std::string wanted = std::string(name).substr(0, kNameLength);
    const auto entry = std::find_if(m_files.begin(), m_files.end(),
                                    [&](const zrfs::DirFileEntry& e) { return EntryName(e) == wanted; });
    if (entry == m_files.end())
        return -1;
    const int64_t start = zrfs::ClusterStart(m_dataStart, zrfs::FirstCluster(*entry));
    // A damaged entry must not aim a file before the data area or past the card's end.
    if (start < m_dataStart || start + int64_t(entry->size) > m_cardSize) {
        ZR_TRACE_AT("QDiskSystem::OpenByName() - entry %s outside the card \n", wanted.c_str());
        return -1;
    }
    // Read once, so the test and the open use the same number even if another thread changes it.
    // After CloseAll the entries are still listed, and the negative drive is what refuses the
    // open.
    const int drive = m_physicalDrive;
    const auto access = mode == 'w' ? platform::Access::kReadWrite : platform::Access::kRead;
    if (drive < 0 || !file.OpenDevice(drive, access))
        return -1;
    file.SetFile(start, entry->size);
    file.SetListed(true);
    std::lock_guard lock(m_openMutex);
    m_open.push_back({&file, mode});
    return 0;
}

void QDiskSystem::ReleaseIO(QDiskFileIO* file)
{
    // std::mutex is not recursive, so this must not be called by a thread that already holds
    // m_openMutex.
    std::lock_guard lock(m_openMutex);
    std::erase_if(m_open, [file](const IO_LIST& io) { return io.file == file; });
    file->SetListed(false);
}

size_t QDiskSystem::OpenFileCount()
{
    std::lock_guard lock(m_openMutex);
    return m_open.size();
}

void QDiskSystem::CloseAll()
{
    if (m_physicalDrive != -1) {
        std::lock_guard lock(m_openMutex);
        for (IO_LIST& io : m_open) {
            // Close would call ReleaseIO, which locks the mutex held here and erases from the list
            // being walked. Clearing the listed mark keeps the file's destructor from calling
            // ReleaseIO later.
            io.file->CloseDevice();
            io.file->SetListed(false);
        }
        m_open.clear();
    }
    m_physicalDrive = -1;
    // Runs after the lock's scope has ended: a card callback that closes a file needs the mutex,
    // and waiting for the watchdog with it held could block both.
    StopWatchdog();
}

void QDiskSystem::StopWatchdog()
{
    if (!m_alive)
        return;
    RequestStop();
    platform::SystemClock realTime;
    WaitEnded(realTime, 1);
}

int QDiskSystem::WatchCard()
{
    for (;;) {
        for (int slice = 0; slice < kProbeSlices; ++slice) {
            if (SleepUnlessStopped(kSliceMs))
                return 0;
        }
        // A drive number of -1 means the card was closed on purpose, so the loop goes on without
        // reporting a removal.
        const int drive = m_physicalDrive;
        if (drive < 0)
            continue;
        // A separate object with a fresh handle leaves the position and cache of the card's own
        // device undisturbed. It is never listed, so its destructor does not touch the open-file
        // list.
        QDiskFileIO probe;
        uint8_t sector[512];
        const bool present = probe.OpenDevice(drive, platform::Access::kRead) && probe.SeekDevice(0) &&
                             probe.ReadDevice(sector, sizeof sector);
        probe.CloseDevice();
        if (!present) {
            // The pointer is loaded once, so the one tested is the one called. The thread ends
            // after this, so a removal is reported once.
            if (CardCallback callback = m_callback)
                callback(1);
            return 0;
        }
    }
}
