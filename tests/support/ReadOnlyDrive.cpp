/*
 * Turns a card image into a listed drive that refuses writes, and undoes this on destruction. The
 * constructor goes step by step: pick the device, have it named in the drive table, take write
 * access away, then check that writes are refused. A step that fails leaves a reason and returns
 * early with the drive not ready. The destructor relies on the recorded flags and saved values to
 * restore only the modes and user that were changed.
 */
#include "support/ReadOnlyDrive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/DriveTable.h"
#include "support/Command.h"
#include "support/TestCard.h"

namespace testsupport {

namespace {

uid_t UnprivilegedUser()
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

// A read-only block device still opens for writing (each write fails), so the
// kernel's read-only flag tells; a file must refuse the open itself.
bool RefusesWrites(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st {};
    int readOnly = 0;
    const bool flagged =
        ::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ::ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly != 0;
    ::close(fd);
    return flagged;
}

// Keeps only the permission and set-id/sticky bits, the part chmod can put back; 0 when stat
// fails.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

const char* ReadOnlyKindName(ReadOnlyKind kind) { return kind == ReadOnlyKind::kLoopDevice ? "Loop" : "Image"; }

ReadOnlyDrive::ReadOnlyDrive(const std::string& image, ReadOnlyKind kind) : m_image(image)
{
    // Saved before the drive is named, so that the destructor can tell a variable that was set
    // from one that was absent.
    if (const char* drives = std::getenv("ZRPLAY_DRIVES")) {
        m_hadDrives = true;
        m_drivesBefore = drives;
    }
    if (kind == ReadOnlyKind::kLoopDevice) {
        if (::geteuid() != 0) {
            m_why = "loop devices need root";
            return;
        }
        m_loop = AttachLoop(image, 0, true);
        if (m_loop.empty()) {
            m_why = "no loop device to be had";
            return;
        }
        m_device = m_loop;
    } else {
        m_device = image;
    }
    const std::optional<platform::DriveEntry> drive = NameDrive(m_device);
    if (!drive) {
        m_why = "the drive table does not list " + m_device;
        return;
    }
    m_letter = drive->letter;
    m_number = drive->number;
    if (kind == ReadOnlyKind::kImageFile && !MakeImageReadOnly())
        return;
    // Tested after any change of user, because root could open the image for writing whatever its
    // mode.
    if (!RefusesWrites(m_device)) {
        m_why = m_device + " still takes writes";
        return;
    }
    m_ready = true;
}

bool ReadOnlyDrive::MakeImageReadOnly()
{
    const std::string dir = std::filesystem::path(m_image).parent_path().string();
    m_imageMode = ModeOf(m_image);
    m_dirMode = ModeOf(dir);
    // Set before the first chmod, so that the destructor restores both modes even if only one
    // change succeeded.
    m_modesChanged = true;
    // The unprivileged user must reach the image through its private folder.
    if (::chmod(m_image.c_str(), 0444) != 0 || ::chmod(dir.c_str(), 0755) != 0) {
        m_why = "cannot change the modes of " + m_image;
        return false;
    }
    if (::geteuid() == 0) {
        // Only the effective user changes; the real and saved ones stay root, which lets the
        // destructor take root back.
        if (::seteuid(UnprivilegedUser()) != 0) {
            m_why = "cannot drop the effective user";
            return false;
        }
        m_userDropped = true;
    }
    return true;
}

ReadOnlyDrive::~ReadOnlyDrive()
{
    // Root comes back first, since the unprivileged user may not change the modes of files it does
    // not own.
    if (m_userDropped && ::seteuid(0) == 0)
        m_userDropped = false;
    if (m_modesChanged) {
        ::chmod(m_image.c_str(), m_imageMode);
        ::chmod(std::filesystem::path(m_image).parent_path().c_str(), m_dirMode);
    }
    DetachLoop(m_loop);
    if (m_hadDrives)
        ::setenv("ZRPLAY_DRIVES", m_drivesBefore.c_str(), 1);
    else
        ::unsetenv("ZRPLAY_DRIVES");
    // Runs after the variable is restored, so that the refresh takes place in the caller's own
    // environment.
    platform::RefreshDrives();
}

}  // namespace testsupport
