#pragma once
// Card-maintenance operations on a raw drive: the full format in the camera's
// layout, the time zone, the card password, the firmware upload and the speed
// test. Every operation takes the drive as a text whose first character is its
// letter, opens what it needs and closes it again before it returns.
//
// One object serves every caller (the interface thread and the toolbox's worker),
// so its operations run one at a time: a call made while another runs, from
// another thread or from inside it (its progress callback), is refused at once
// with the operation's failure code and touches nothing. A writing operation
// answers success only once its writes reached the card. The password check only
// reads, so it works on a write-protected card.
#include <cstdint>
#include <mutex>
#include <string>

#include "storage/CStoReader.h"
#include "storage/FileIOInstance.h"

class CDiskSystem : public CStoReader {
public:
    using Progress = void (*)(void* user, int percent);

    // Result codes of the operations.
    enum : int {
        kOk = 0,
        kFailed = -1,
        kNeedOldPassword = -2,
        kWrongOldPassword = -3,
        kWrongPassword = -4,
        kBadFirmware = -5,
        kNoMemory = -6,
        kNotFormatted = -7,
        kCardTooSmall = -8,
        kNoAdminRights = -13,
    };
    // SetTimeZone's failures lie outside every zone it takes, so an answer from
    // kMinZone to kMaxZone is always the zone written.
    enum : int {
        kZoneFailed = -101,        // the drive failed, the call was refused, or no such zone
        kZoneNotFormatted = -107,  // the card is not in the camera's layout
    };
    static constexpr int kMinZone = -12;
    static constexpr int kMaxZone = 14;

    // The drive behind a letter, as the lookup finds it.
    struct DriveInfo {
        int number = -1;
        std::string path;
        uint64_t sectors = 0;
    };

    CDiskSystem() = default;
    ~CDiskSystem() override = default;

    // Gives the card the camera's layout and a copy of the program in its FAT16
    // area. `code` is -8 when the card has at most 2 GiB, 0 once the drive was found,
    // -1 when it was not. False on any failure; a card whose size has no layout, a
    // `templ` that is not the 49,152-byte FAT16 area, or a program that cannot be read
    // or does not fit are refused before anything is written.
    bool FormatCard(const char* drive, const uint8_t* templ, int64_t size, Progress progress, void* user, int& code);
    // Writes the recording volume for a card of `sectors` through the device the
    // caller opened; false when it has no geometry or a write failed.
    bool FormatVolume(uint64_t sectors);
    // The offset of the recording volume's data start from card byte 0x8000000, or 0
    // when the volume cannot be used; with `write` it also writes the file table, the
    // info sector and the FAT chains for a card of `sectors` (0 when a write failed).
    uint32_t LayoutZRFS(uint64_t sectors, uint8_t* bufferA, uint8_t* bufferB, bool write);

    // Writes `hours` (as 'U' and a signed byte) into the settings sector unless it is
    // there already; the hours, kZoneFailed when the drive fails or `hours` lies
    // outside kMinZone..kMaxZone, kZoneNotFormatted when the card is not in the
    // camera's layout or its settings sector is not where the card's size puts it.
    int SetTimeZone(const char* drive, int hours);
    // Writes the padded `image` of `size` bytes into a firmware slot: 0, -1 (drive, or
    // the card did not take the writes), -5 (checksum, size or slot refused), -6 (no
    // memory), -7 (not in the layout).
    int UploadFirmware(const char* drive, const uint8_t* image, int64_t size, uint32_t fileSum, uint32_t bodySum,
                       int slotMiB);
    // 0 when the card has no password or `password` is it; -4 when it is not; -1 or
    // -8 from the lookup; -13 when opening the drive is refused; -7 when the card is
    // not in the camera's layout. It opens the drive for reading only and reads the
    // settings sector where the volume's boot sector puts it, as the card file
    // system finds the file table, so a card on a device of another size still opens.
    int CheckPassword(const char* drive, const std::u16string& password);
    // Replaces the card's password (an empty `newPassword` removes it): 0; -2 when the
    // card has a password and `oldPassword` is empty; -3 when `oldPassword` is wrong;
    // -1 when the drive fails; -7 when the card is not in the camera's layout or its
    // settings sector is not where the card's size puts it.
    int SetPassword(const char* drive, const std::u16string& oldPassword, const std::u16string& newPassword);
    // Times reads and rewrites of the card's last 128 MiB past the page cache, shows
    // the rates in a message box and leaves the content as it was: 0, or -1.
    int SpeedTest(const char* drive, Progress progress, void* user);

    // The local time's offset from UTC in whole hours, truncated towards zero.
    static int UtcOffsetHours();
    // Finds the drive of `letter` and its size; `code` as FormatCard's.
    static bool LookupDrive(char letter, bool sizeCheck, DriveInfo& info, int& code);

    // The program file that the full format copies (the running program by default).
    void SetProgramPath(std::string path) { m_programPath = std::move(path); }

    // The last speed test's rates: KiB per second read, bytes per millisecond written.
    int64_t LastReadRate() const { return m_readRate; }
    int64_t LastWriteRate() const { return m_writeRate; }

private:
    // Held for the whole of a public operation. Refused() when another operation
    // runs, on another thread or (from its callback) on this one: the call then
    // answers its failure code at once. Waiting instead could deadlock, since
    // a running operation may wait on the interface thread (its notice box, its
    // progress) while the interface thread would wait here.
    class Exclusive {
    public:
        explicit Exclusive(CDiskSystem& disk)
            : m_lock(disk.m_mutex, std::try_to_lock), m_busy(disk.m_busy), m_first(m_lock.owns_lock() && !disk.m_busy)
        {
            if (m_first)
                m_busy = true;
        }
        ~Exclusive()
        {
            if (m_first)
                m_busy = false;
        }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;
        bool Refused() const { return !m_first; }

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
        bool& m_busy;
        const bool m_first;
    };

    // The device as one operation holds it: opened by it and closed only by it, so
    // a refused call never closes a handle that another operation is writing through.
    class OwnDevice {
    public:
        explicit OwnDevice(CStoReader& reader) : m_reader(reader) {}
        ~OwnDevice()
        {
            if (m_opened)
                m_reader.CloseDevice();
        }
        OwnDevice(const OwnDevice&) = delete;
        OwnDevice& operator=(const OwnDevice&) = delete;
        // False when the device is open already or could not be opened with `access`.
        bool Open(int number, platform::Access access = platform::Access::kReadWrite)
        {
            m_opened = !m_reader.IsDeviceOpen() && m_reader.OpenDevice(number, access);
            return m_opened;
        }

    private:
        CStoReader& m_reader;
        bool m_opened = false;
    };

    bool ReadAt(int64_t offset, void* buffer, int64_t n);
    bool WriteAt(int64_t offset, const void* buffer, int64_t n);
    struct SettingsSector {
        int64_t at = -1;  // card byte, -1 when it could not be had
        int code = kFailed;
        uint8_t bytes[512] = {};
    };
    enum class SettingsUse { kRead, kWrite };
    // Opens the drive through `device` and reads its settings sector; `code` says why
    // not. For kRead the drive opens read-only and the sector is taken where the
    // volume's boot sector puts it; for kWrite it opens for writing and the sector
    // must also be where CheckSettingsPlace trusts it.
    SettingsSector OpenSettingsSector(const char* drive, OwnDevice& device, SettingsUse use);
    // kOk when the settings sector that the data start `dataOffset` (from the volume's start) points
    // to is the camera's: where the card's size puts it, or marked by the info
    // sector before it; -7 when not, -1 when unreadable.
    int CheckSettingsPlace(uint64_t sectors, uint32_t dataOffset);
    // The speed test's measurement, under the lock; kOk or kFailed.
    int MeasureSpeed(const char* drive, Progress progress, void* user);
    // SetTimeZone under a lock the caller holds.
    int WriteTimeZone(const char* drive, int hours);
    // 0 when the first boot sector carries the card's tag, -7 when not, -1 when unreadable.
    int CheckZrfsTag();
    bool WriteFat(const uint8_t* head, uint32_t fatSectors, int64_t at);
    bool ClearSlots(uint32_t dataOffset, uint64_t sectors, Progress progress, void* user);
    bool FinishFormat(uint32_t dataOffset, const std::string& programName, FileIOInstance& program);

    std::string m_programPath;
    uint32_t m_fileCount = 0;
    uint8_t m_heads = 0;
    uint8_t m_sectorsPerTrack = 0;
    uint16_t m_cylinders = 0;
    uint32_t m_dataAreaSector = 0;
    int64_t m_readRate = 0;
    int64_t m_writeRate = 0;
    std::recursive_mutex m_mutex;  // recursive so a call from a callback is refused, not deadlocked
    bool m_busy = false;           // an operation is running; read and written under m_mutex
};
