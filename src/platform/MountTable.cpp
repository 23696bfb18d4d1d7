#include "platform/MountTable.h"

#include <sys/mount.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The sysfs folder of a block device, "" when it has none.
fs::path SysfsOf(const std::string& majorMinor)
{
    std::error_code ec;
    fs::path p = fs::canonical("/sys/dev/block/" + majorMinor, ec);
    return ec ? fs::path() : p;
}

// Mount points whose source is `disk` or one of its partitions. /proc/self/mountinfo
// escapes blanks in paths as \040; such paths are decoded here.
std::vector<std::string> MountPointsFrom(dev_t disk)
{
    const fs::path diskPath = SysfsOf(std::to_string(major(disk)) + ":" + std::to_string(minor(disk)));
    std::vector<std::string> points;
    if (diskPath.empty())
        return points;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, point;
        if (!(fields >> id >> parent >> majorMinor >> root >> point))
            continue;
        const fs::path source = SysfsOf(majorMinor);
        if (source.empty() || (source != diskPath && source.parent_path() != diskPath))
            continue;
        std::string decoded;
        for (size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                decoded += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                decoded += point[i];
            }
        }
        points.push_back(decoded);
    }
    return points;
}

}  // namespace

int UnmountFrom(dev_t disk)
{
    int result = 0;
    // Innermost mounts last in the table: unmount in reverse order.
    const std::vector<std::string> points = MountPointsFrom(disk);
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (::umount2(it->c_str(), 0) != 0 && result == 0)
            result = -errno;
    }
    return result;
}

}  // namespace platform
