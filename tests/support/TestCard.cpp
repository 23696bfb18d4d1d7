/*
 * Builds a throwaway card for a test and gets it listed in the drive table. Construction runs in a
 * fixed order: private folder, card image, optional loop device, then a rescan whose entry
 * supplies the letter and number. From then on m_device is the one path for patching and reading,
 * whether that is the image or the loop device above it. Destruction takes the drive out of the
 * table before its backing disappears.
 */
#include "support/TestCard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/DriveTable.h"
#include "support/Command.h"

namespace testsupport {

namespace {

std::string MakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and
    // afterwards holds the real path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zrcard-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

const char* BackendName(CardBackend backend) { return backend == CardBackend::kLoopDevice ? "Loop" : "Image"; }

std::optional<platform::DriveEntry> NameDrive(const std::string& device)
{
    ::setenv("ZRPLAY_DRIVES", device.c_str(), 1);
    platform::RefreshDrives();
    const platform::DriveTable drives = platform::CurrentDrives();
    for (const platform::DriveEntry& d : drives.Drives())
        if (d.path == device)
            return d;
    return std::nullopt;
}

TestCard::TestCard(const zrcam::CardImageOptions& options, CardBackend backend)
{
    m_dir = MakeTempDir();
    m_image = m_dir + "/card.img";
    if (const int result = zrcam::WriteCardImage(m_image, options); result != 0)
        throw std::runtime_error("zrcam could not write the card image");
    m_volume = *zrfs::ComputeVolume(options.bytes / zrfs::kSectorSize);
    m_device = m_image;
    // m_ready is still false here and AttachLoop has left the reason in m_why, so the object
    // exists but reports itself unusable.
    if (backend == CardBackend::kLoopDevice && !AttachLoop())
        return;
    if (const std::optional<platform::DriveEntry> drive = NameDrive(m_device)) {
        m_letter = drive->letter;
        m_number = drive->number;
    }
    m_ready = m_letter != 0;
    if (!m_ready)
        m_why = "the drive table does not list " + m_device;
}

TestCard::~TestCard()
{
    ::unsetenv("ZRPLAY_DRIVES");
    platform::RefreshDrives();
    Detach();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

bool TestCard::AttachLoop()
{
    if (::geteuid() != 0) {
        m_why = "loop devices need root";
        return false;
    }
    m_loop = testsupport::AttachLoop(m_image);
    if (m_loop.empty()) {
        m_why = "no loop device to be had";
        return false;
    }
    m_device = m_loop;
    return true;
}

void TestCard::Detach()
{
    // An empty m_loop means nothing is attached, so the destructor may call this again after
    // Remove().
    if (m_loop.empty())
        return;
    DetachLoop(m_loop);
    m_loop.clear();
}

void TestCard::Patch(int64_t offset, const void* data, size_t n)
{
    const int fd = ::open(m_device.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, data, n, offset) != static_cast<ssize_t>(n))
        throw std::runtime_error("cannot patch the card");
    ::fsync(fd);
    ::close(fd);
}

std::vector<uint8_t> TestCard::Bytes(int64_t offset, size_t n)
{
    std::vector<uint8_t> out(n);
    const int fd = ::open(m_device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::pread(fd, out.data(), n, offset) != static_cast<ssize_t>(n))
        throw std::runtime_error("cannot read the card");
    ::close(fd);
    return out;
}

void TestCard::Remove()
{
    Detach();
    std::error_code ec;
    std::filesystem::remove(m_image, ec);
}

}  // namespace testsupport
