#include "support/BlankCard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/DriveTable.h"

namespace testsupport {

std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    status = ::pclose(pipe);
    return out;
}

BlankCard::BlankCard(uint64_t bytes, CardBackend backend) : m_bytes(bytes)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zrblank-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    m_image = m_dir + "/card.img";
    const int fd = ::open(m_image.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        throw std::runtime_error("cannot make the card image");
    ::close(fd);
    m_device = m_image;
    if (backend == CardBackend::kLoopDevice) {
        int status = 0;
        if (::geteuid() != 0) {
            m_why = "loop devices need root";
            return;
        }
        std::string loop = RunCommand("losetup -f --show '" + m_image + "' 2>/dev/null", status);
        while (!loop.empty() && loop.back() == '\n')
            loop.pop_back();
        if (status != 0 || loop.empty()) {
            m_why = "no loop device to be had";
            return;
        }
        m_loop = m_device = loop;
    }
    ::setenv("ZRPLAY_DRIVES", m_device.c_str(), 1);
    platform::RefreshDrives();
    const platform::DriveTable drives = platform::CurrentDrives();
    for (const platform::DriveEntry& d : drives.Drives())
        if (d.path == m_device)
            m_drive[0] = d.letter;
    m_ready = m_drive[0] != 0;
    if (!m_ready)
        m_why = "the drive table does not list " + m_device;
}

BlankCard::~BlankCard()
{
    ::unsetenv("ZRPLAY_DRIVES");
    platform::RefreshDrives();
    if (!m_loop.empty()) {
        int status = 0;
        RunCommand("losetup -d '" + m_loop + "' 2>/dev/null", status);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::vector<uint8_t> BlankCard::Bytes(int64_t offset, size_t n) const
{
    std::vector<uint8_t> out(n);
    const int fd = ::open(m_device.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::pread(fd, out.data(), n, offset) == static_cast<ssize_t>(n);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot read the card");
    return out;
}

void BlankCard::Patch(int64_t offset, const void* data, size_t n)
{
    const int fd = ::open(m_device.c_str(), O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::pwrite(fd, data, n, offset) == static_cast<ssize_t>(n) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot patch the card");
}

int64_t BlankCard::AllocatedBlocks() const
{
    struct stat st {};
    return ::stat(m_image.c_str(), &st) == 0 ? int64_t(st.st_blocks) : -1;
}

std::string WriteProgramFile(const std::string& dir, const std::string& name, size_t bytes)
{
    std::vector<char> data(bytes);
    std::mt19937 random(static_cast<uint32_t>(bytes));
    for (char& c : data)
        c = static_cast<char>(random());
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
