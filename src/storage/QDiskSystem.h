#pragma once
// The opened card: checks the camera's layout behind a drive letter, lists its file
// table with the lock map, opens its files as QDiskFileIO objects and watches for
// the card's removal. One instance serves the program: theQDiskSystem.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "storage/KorThread.h"
#include "storage/QDiskFileIO.h"
#include "storage/ZrfsCardLayout.h"

struct IO_LIST {
    QDiskFileIO* file;
    char mode;  // 'r' or 'w'
};

class QDiskSystem : public QDiskFileIO, public KorThread<QDiskSystem> {
public:
    // Results of Init.
    enum : int {
        kOpened = 0,
        kVolumeFailed = -1,    // no such drive, or it does not answer its queries
        kPhysicalFailed = -2,  // the drive could not be opened
        kBadMbr = -3,          // sector 0 unreadable or without 55 AA
        kBadVbr = -4,          // a boot sector unreadable, unsigned or of no known type
        kNotZrfs = -5,         // the first boot sector's label lacks "ZRFS"
        kBadFileTable = -6,    // the file table cannot be loaded
        kNoMarker = -7,        // the recording volume has no format marker
        kNoAdminRights = -8,   // opening the drive was refused
    };
    enum : char { kTypeUnknown = '0', kTypeFat16 = '1', kTypeFat32 = '3' };

    QDiskSystem() = default;
    ~QDiskSystem() override;

    using CardCallback = void (*)(int);
    // The function the watchdog calls (with 1) when the card has gone.
    void SetCardCallback(CardCallback callback) { m_callback = callback; }

    // Opens the card behind drive `letter`; one of the results above. An open card
    // is closed first.
    int Init(char letter);
    // (Re)reads the file table and the lock map; 0, or -1.
    int LoadFileEntry();
    // The listed entries in table order: byte 11 holds the lock flags, byte 12 the
    // file-table position (the recording's address everywhere), bytes 24-25 the
    // pair's other byte.
    const std::vector<zrfs::DirFileEntry>& GetFileList() const { return m_files; }
    // Opens the listed entry whose name equals `name`'s first 8 characters in `file`;
    // 0, or -1 when there is none, it does not lie on the card, or the open failed.
    int OpenByName(const char* name, QDiskFileIO& file, char mode);
    // Removes `file` from the open files.
    void ReleaseIO(QDiskFileIO* file);
    // Closes every open card file, forgets the drive and stops the watchdog.
    void CloseAll();

    int PhysicalDrive() const { return m_physicalDrive; }
    int64_t DataStart() const { return m_dataStart; }
    size_t OpenFileCount();

    int Run() override { return WatchCard(); }

private:
    int OpenCard(char letter);
    int LookUpVolume(char letter);
    bool ReadSectorAt(int64_t offset, uint8_t* sector);
    bool CheckZR371Format();
    bool LoadMBR();
    bool LoadVBR();
    bool IsZRDisk() const;
    bool LoadTable();
    void ReadLockMap(zrfs::LockMap& map);
    void StopWatchdog();
    int WatchCard();

    std::array<uint8_t, 512> m_mbr{};
    std::array<uint8_t, 512> m_firstBoot{};
    std::array<uint8_t, 512> m_volumeBoot{};
    char m_firstType = kTypeUnknown;
    char m_volumeType = kTypeUnknown;
    std::vector<zrfs::DirFileEntry> m_files;
    std::atomic<int> m_physicalDrive{-1};
    int m_partition = -1;
    char m_letter = 0;
    int64_t m_dataStart = 0;
    int64_t m_cardSize = 0;
    std::mutex m_openMutex;  // the player's threads and the card-source worker open files
    std::vector<IO_LIST> m_open;
    std::atomic<CardCallback> m_callback{nullptr};
};

extern QDiskSystem theQDiskSystem;
