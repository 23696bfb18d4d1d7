#include "platform/DriveTable.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Z';

std::string ReadLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Built-in card readers often report removable 0, so SD/MMC cards count anyway;
// their boot and RPMB areas are not cards.
bool IsCardName(const std::string& name)
{
    return name.rfind("mmcblk", 0) == 0 && name.find("boot") == std::string::npos &&
           name.find("rpmb") == std::string::npos;
}

bool IsRemovableDisk(const fs::path& sysDisk)
{
    const std::string name = sysDisk.filename().string();
    if (ReadLine(sysDisk / "removable") != "1" && !IsCardName(name))
        return false;
    // An empty reader slot has no medium to open.
    return std::strtoull(ReadLine(sysDisk / "size").c_str(), nullptr, 10) > 0;
}

// A block device named in ZRPLAY_DRIVES may be a loop device, a removable disk or a
// card, or a partition of one; a fixed disk (or its partition) is refused so that a
// stray setting can never point a format at the system disk.
bool IsAllowedBlockDevice(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return true;  // an image file, or nothing yet: opening it will tell
    std::error_code ec;
    fs::path sys = fs::canonical(
        "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)), ec);
    if (ec)
        return false;
    if (fs::exists(sys / "partition"))
        sys = sys.parent_path();
    const std::string name = sys.filename().string();
    return name.rfind("loop", 0) == 0 || IsRemovableDisk(sys);
}

}  // namespace

DriveTable DriveTable::Scan(const std::string& sysBlock, const std::string& devDir, const std::string& drivesVar)
{
    DriveTable table;
    std::vector<std::string> removable;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysBlock, ec)) {
        if (IsRemovableDisk(entry.path()))
            removable.push_back(entry.path().filename().string());
    }
    std::sort(removable.begin(), removable.end());
    for (const std::string& name : removable)
        table.Add(DriveType::kRemovable, (fs::path(devDir) / name).string());

    size_t begin = 0;
    while (begin <= drivesVar.size()) {
        size_t end = drivesVar.find(':', begin);
        if (end == std::string::npos)
            end = drivesVar.size();
        const std::string path = drivesVar.substr(begin, end - begin);
        if (!path.empty() && IsAllowedBlockDevice(path))
            table.Add(DriveType::kRamDisk, path);
        begin = end + 1;
    }
    return table;
}

DriveTable DriveTable::ScanSystem()
{
    const char* drives = std::getenv("ZRPLAY_DRIVES");
    return Scan("/sys/block", "/dev", drives ? drives : "");
}

void DriveTable::Add(DriveType type, const std::string& path)
{
    const int number = static_cast<int>(m_drives.size());
    if (kFirstLetter + number > kLastLetter)
        return;
    m_drives.push_back({static_cast<char>(kFirstLetter + number), number, type, path});
}

std::optional<DriveEntry> DriveTable::ByLetter(char letter) const
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const DriveEntry& d : m_drives)
        if (d.letter == upper)
            return d;
    return std::nullopt;
}

std::optional<DriveEntry> DriveTable::ByNumber(int number) const
{
    if (number < 0 || number >= static_cast<int>(m_drives.size()))
        return std::nullopt;
    return m_drives[static_cast<size_t>(number)];
}

namespace {

struct ProcessDrives {
    std::mutex mutex;
    std::optional<DriveTable> table;
};

// Never destroyed: the card watchdog may still look a drive up during exit.
ProcessDrives& Process()
{
    static ProcessDrives* drives = new ProcessDrives;
    return *drives;
}

}  // namespace

DriveTable CurrentDrives()
{
    ProcessDrives& p = Process();
    std::lock_guard lock(p.mutex);
    if (!p.table)
        p.table = DriveTable::ScanSystem();
    return *p.table;
}

void RefreshDrives()
{
    DriveTable fresh = DriveTable::ScanSystem();
    ProcessDrives& p = Process();
    std::lock_guard lock(p.mutex);
    p.table = std::move(fresh);
}

}  // namespace platform
