#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "platform/DriveTable.h"
#include "storage/CDiskSystem.h"
#include "storage/Cmd5Capi.h"
#include "storage/LittleEndian.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
constexpr int64_t kFirmwareBlock = 102400;
constexpr int64_t kSlot1Selector = 688632;  // a non-zero word here sends the image to slot 1
constexpr int64_t kMiB = 1 << 20;
constexpr size_t kDigestLength = 32;

uint32_t WordAt(const uint8_t* p, int64_t at) { return le::Read<uint32_t>(p, size_t(at)); }

bool DigestIs(const uint8_t* stored, const std::string& digest)
{
    return digest.size() == kDigestLength && std::memcmp(stored, digest.data(), kDigestLength) == 0;
}

bool NoPassword(const uint8_t* stored)
{
    for (size_t i = 0; i < kDigestLength; ++i)
        if (stored[i] != 0)
            return false;
    return true;
}

// The end of the firmware slot that starts at `start`, or -1 when no slot starts there.
int64_t SlotEnd(int64_t start)
{
    if (start < zrfs::kFirmwareSlot1 || start >= zrfs::kVolumeStart)
        return -1;
    return start < zrfs::kFirmwareSlot2 ? zrfs::kFirmwareSlot2 : zrfs::kVolumeStart;
}

// What the writing operations answer for a settings sector that could not be had.
int WriterCode(int code) { return code == CDiskSystem::kNotFormatted ? code : CDiskSystem::kFailed; }

// SetTimeZone's answer for a maintenance code other than success.
int ZoneCode(int code)
{
    return code == CDiskSystem::kNotFormatted ? CDiskSystem::kZoneNotFormatted : CDiskSystem::kZoneFailed;
}

}  // namespace

int CDiskSystem::UtcOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 3600);
}

bool CDiskSystem::LookupDrive(char letter, bool sizeCheck, DriveInfo& info, int& code)
{
    code = kFailed;
    const std::optional<platform::DriveEntry> entry = platform::CurrentDrives().ByLetter(letter);
    if (!entry)
        return false;
    platform::RawDevice device;
    if (!device.Open(entry->number, platform::Access::kRead))
        return false;
    const int64_t size = device.Size();
    device.Close();
    if (size < 0)
        return false;
    info.number = entry->number;
    info.path = entry->path;
    info.sectors = uint64_t(size) / kSector;
    if (sizeCheck && !zrfs::CardSizeAccepted(info.sectors)) {
        code = kCardTooSmall;
        return false;
    }
    code = kOk;
    return true;
}

int CDiskSystem::CheckZrfsTag()
{
    uint8_t sector[kSector];
    if (!ReadAt(0, sector, kSector) || (WordAt(sector, 32) == 0 && !ReadAt(kSector, sector, kSector)))
        return kFailed;
    const bool tagged = zrfs::HasBootSignature(sector) && std::memcmp(sector + 43, "ZRFS", 4) == 0;
    return tagged ? kOk : kNotFormatted;
}

int CDiskSystem::CheckSettingsPlace(uint64_t sectors, uint32_t dataOffset)
{
    const int64_t start = zrfs::kVolumeStart + dataOffset;
    const std::optional<zrfs::ZrfsVolume> layout = zrfs::ComputeVolume(sectors);
    if (layout && layout->dataStart == start)
        return kOk;
    // A volume laid out otherwise is trusted only where its own info sector says
    // so: one damaged boot-sector field would otherwise aim the write at a recording.
    zrfs::InfoSector info;
    if (!ReadAt(start + zrfs::kInfoSectorOffset, &info, kSector))
        return kFailed;
    const bool marked = std::memcmp(info.tag, "ZR", 2) == 0 && info.signature[0] == 0xAA && info.signature[1] == 0x55 &&
                        info.volumeSectors == sectors - zrfs::kVolumeStartSector;
    return marked ? kOk : kNotFormatted;
}

CDiskSystem::SettingsSector CDiskSystem::OpenSettingsSector(const char* drive, OwnDevice& device, SettingsUse use)
{
    SettingsSector s;
    DriveInfo info;
    if (!drive || !LookupDrive(drive[0], true, info, s.code))
        return s;
    const bool write = use == SettingsUse::kWrite;
    if (!device.Open(info.number, write ? platform::Access::kReadWrite : platform::Access::kRead)) {
        s.code = !IsDeviceOpen() && LastError() == platform::DeviceError::kNoAdminRights ? kNoAdminRights : kFailed;
        return s;
    }
    // Without the layout there is no settings sector, and the offset computed from
    // a foreign volume would land in its data.
    uint8_t a[kSector], b[kSector];
    s.code = CheckZrfsTag();
    const uint32_t dataOffset = s.code == kOk ? LayoutZRFS(info.sectors, a, b, false) : 0;
    const bool marked = dataOffset != 0 && zrfs::HasFormatMarker(a);
    const int64_t at = zrfs::kVolumeStart + dataOffset + zrfs::kSettingsSectorOffset;
    if (s.code == kOk && !marked)
        s.code = IsDeviceOpen() ? kNotFormatted : kFailed;  // a failed read closes the device
    // Reading follows the volume's own boot sector, as the card file system does, so a
    // card restored onto a larger device or cut short still opens; a write must also
    // land where the card's size or its info sector puts the sector.
    if (s.code == kOk && write)
        s.code = CheckSettingsPlace(info.sectors, dataOffset);
    if (s.code == kOk && !ReadAt(at, s.bytes, kSector))
        s.code = kFailed;
    s.at = s.code == kOk ? at : -1;
    return s;
}

int CDiskSystem::SetTimeZone(const char* drive, int hours)
{
    const Exclusive exclusive(*this);
    return exclusive.Refused() ? kZoneFailed : WriteTimeZone(drive, hours);
}

int CDiskSystem::WriteTimeZone(const char* drive, int hours)
{
    // A zone outside the range could not be told from a failure by its answer.
    if (hours < kMinZone || hours > kMaxZone)
        return kZoneFailed;
    OwnDevice device(*this);
    SettingsSector s = OpenSettingsSector(drive, device, SettingsUse::kWrite);
    if (s.at < 0)
        return ZoneCode(s.code);
    uint8_t* sector = s.bytes;
    const auto zone = static_cast<uint8_t>(hours);
    if (sector[40] == 'U' && sector[41] == zone)
        return hours;
    sector[40] = 'U';
    sector[41] = zone;
    return WriteAt(s.at, sector, kSector) && FlushDevice() ? hours : kZoneFailed;
}

int CDiskSystem::CheckPassword(const char* drive, const std::u16string& password)
{
    const Exclusive exclusive(*this);
    if (exclusive.Refused())
        return kFailed;
    OwnDevice device(*this);
    SettingsSector s = OpenSettingsSector(drive, device, SettingsUse::kRead);
    if (s.at < 0)
        return s.code;
    const uint8_t* sector = s.bytes;
    Cmd5Capi md5;
    return NoPassword(sector) || DigestIs(sector, md5.Digest(password)) ? kOk : kWrongPassword;
}

int CDiskSystem::SetPassword(const char* drive, const std::u16string& oldPassword, const std::u16string& newPassword)
{
    const Exclusive exclusive(*this);
    if (exclusive.Refused())
        return kFailed;
    OwnDevice device(*this);
    SettingsSector s = OpenSettingsSector(drive, device, SettingsUse::kWrite);
    if (s.at < 0)
        return WriterCode(s.code);
    uint8_t* sector = s.bytes;
    Cmd5Capi md5;
    if (oldPassword.empty() && !NoPassword(sector) && !DigestIs(sector, md5.Digest(u"")))
        return kNeedOldPassword;
    if (!oldPassword.empty() && !DigestIs(sector, md5.Digest(oldPassword)))
        return kWrongOldPassword;
    std::memset(sector, 0, kDigestLength);
    if (!newPassword.empty()) {
        const std::string digest = md5.Digest(newPassword);
        std::memcpy(sector, digest.data(), std::min(kDigestLength, digest.size()));
    }
    return WriteAt(s.at, sector, kSector) && FlushDevice() ? kOk : kFailed;
}

int CDiskSystem::UploadFirmware(const char* drive, const uint8_t* image, int64_t size, uint32_t fileSum,
                                uint32_t bodySum, int slotMiB)
{
    const Exclusive exclusive(*this);
    if (exclusive.Refused())
        return kFailed;
    DriveInfo info;
    int code = kFailed;
    if (!drive || !LookupDrive(drive[0], true, info, code))
        return kFailed;
    if (!image || size <= 0 || size % kSector != 0)
        return kBadFirmware;
    const bool bodyMatches = size >= 4096 && WordAt(image, 4092) == bodySum;
    const bool bootImage = size >= 6 && std::memcmp(image, "ZRBOOT", 6) == 0;
    if (!bodyMatches && !bootImage)
        return kBadFirmware;
    const bool toSlot1 = size >= kSlot1Selector + 4 && WordAt(image, kSlot1Selector) != 0;
    const int64_t start = slotMiB != 0 ? int64_t(slotMiB) * kMiB
                          : toSlot1    ? zrfs::kFirmwareSlot1
                                       : zrfs::kFirmwareSlot2;
    const int64_t blocks = size / kFirmwareBlock + 1;
    // An image running past its slot would overwrite the next slot or the recordings.
    if (SlotEnd(start) < 0 || start + kSector + blocks * kFirmwareBlock > SlotEnd(start))
        return kBadFirmware;
    {
        OwnDevice device(*this);
        if (!device.Open(info.number))
            return kFailed;
        if (const int tag = CheckZrfsTag(); tag != kOk)
            return tag;
        std::vector<uint8_t> slot;
        try {
            slot.assign(size_t(kSector + blocks * kFirmwareBlock), 0);
        } catch (const std::bad_alloc&) {
            return kNoMemory;
        }
        zrfs::FirmwareSlotHeader header{};
        header.checksum = fileSum;
        header.size = static_cast<uint32_t>(size);
        std::memcpy(slot.data(), &header, sizeof header);
        std::memcpy(slot.data() + kSector, image, size_t(size));
        if (!SetDevicePointer64(start))
            return kFailed;
        for (int64_t at = 0; at < int64_t(slot.size());) {
            const int64_t n = at == 0 ? kSector : kFirmwareBlock;
            if (!WriteDevice(slot.data() + at, n))
                return kFailed;
            at += n;
        }
        if (!FlushDevice())
            return kFailed;
    }
    WriteTimeZone(drive, UtcOffsetHours());
    return kOk;
}
