/*
 * Follows both paths with stat, so symbolic links count as their targets, then compares st_rdev
 * for block nodes or the st_dev and st_ino pair for regular files.
 */
#include "platform/SameDevice.h"

#include <sys/stat.h>

namespace platform {

bool SameDevice(const std::string& pathA, const std::string& pathB)
{
    struct stat a {};
    struct stat b {};
    if (::stat(pathA.c_str(), &a) != 0 || ::stat(pathB.c_str(), &b) != 0)
        return false;
    if (S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode))
        return a.st_rdev == b.st_rdev;
    if (S_ISREG(a.st_mode) && S_ISREG(b.st_mode))
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return false;
}

}  // namespace platform
