#pragma once
// The drives a card can be in: removable whole-disk block devices, plus the image
// files and block devices named in ZRPLAY_DRIVES (colon-separated), which count as
// RAM disks. Lettered from D: in that order; the device number of a drive is its
// place in the table. A fixed disk is never listed.
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The drive-type codes the drive lists show.
enum class DriveType : int { kRemovable = 2, kRamDisk = 6 };

struct DriveEntry {
    char letter;  // 'D'..'Z'
    int number;   // device number, 0 for the first drive
    DriveType type;
    std::string path;  // the device node or image file
};

class DriveTable {
public:
    // Lists the removable disks under `sysBlock` (normally /sys/block, their nodes
    // under `devDir`) and the entries of `drivesVar` (the value of ZRPLAY_DRIVES).
    static DriveTable Scan(const std::string& sysBlock, const std::string& devDir, const std::string& drivesVar);
    // Scan of this machine.
    static DriveTable ScanSystem();

    const std::vector<DriveEntry>& Drives() const { return m_drives; }
    std::optional<DriveEntry> ByLetter(char letter) const;
    std::optional<DriveEntry> ByNumber(int number) const;

private:
    void Add(DriveType type, const std::string& path);

    std::vector<DriveEntry> m_drives;
};

// The process's drive table: scanned on first use and again by RefreshDrives().
DriveTable CurrentDrives();
void RefreshDrives();

}  // namespace platform
