/*
 * Creates a sparse image file in a folder of its own, attaches it to a loop device if asked, and
 * has it listed as a drive. Failing to make the folder or image throws, while a missing privilege,
 * loop device or drive letter only leaves Ready() false with the reason in Why(). Bytes() and
 * Patch() open the device path anew on each call; AllocatedBlocks() looks at the image file behind
 * it. The free functions make test files and run commands.
 */
#include "support/BlankCard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/DriveTable.h"
#include "support/Command.h"

namespace testsupport {

BlankCard::BlankCard(uint64_t bytes, CardBackend backend) : m_bytes(bytes)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zrblank-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern ends up as the name of the new
    // folder.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    m_image = m_dir + "/card.img";
    const int fd = ::open(m_image.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // Growing the file by ftruncate writes no data: the image reads as zeros and takes up no data
    // blocks yet.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        throw std::runtime_error("cannot make the card image");
    ::close(fd);
    m_device = m_image;
    if (backend == CardBackend::kLoopDevice) {
        if (::geteuid() != 0) {
            m_why = "loop devices need root";
            return;
        }
        m_loop = AttachLoop(m_image);
        if (m_loop.empty()) {
            m_why = "no loop device to be had";
            return;
        }
        m_device = m_loop;
    }
    if (const std::optional<platform::DriveEntry> drive = NameDrive(m_device))
        m_drive[0] = drive->letter;
    // The letter is the first character of the drive text, so Drive() is an empty string until one
    // is found.
    m_ready = m_drive[0] != 0;
    if (!m_ready)
        m_why = "the drive table does not list " + m_device;
}

BlankCard::~BlankCard()
{
    ::unsetenv("ZRPLAY_DRIVES");
    // The variable is cleared before the refresh so that the table is not rebuilt from it. The
    // loop device goes before the image that backs it, and remove_all takes an error code because
    // a destructor must not throw.
    platform::RefreshDrives();
    DetachLoop(m_loop);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::vector<uint8_t> BlankCard::Bytes(int64_t offset, size_t n) const
{
    std::vector<uint8_t> out(n);
    const int fd = ::open(m_device.c_str(), O_RDONLY | O_CLOEXEC);
    // A short read counts as a failure, so a range that passes the end of the card throws.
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
    // The fsync makes a write error show up here and not after the call has returned.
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
    std::mt19937_64 random(bytes);
    // The last step copies only what is left: 20 bytes are filled as 8, 8 and 4.
    for (size_t i = 0; i < bytes; i += 8) {
        const uint64_t word = random();
        std::memcpy(&data[i], &word, std::min<size_t>(8, bytes - i));
    }
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

std::string WriteSparseFile(const std::string& dir, const std::string& name, size_t bytes)
{
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot make " + path);
    // Marks at both ends and a hole between them.
    const char head[] = "head of the file";
    // The head is 17 bytes with its terminating zero. A size up to 17 gets only that many of them;
    // a size of 1000 gets bytes 0 to 16 and a '$' at 999, which also sets the file's length.
    const bool ok =
        std::fwrite(head, 1, std::min(sizeof head, bytes), f) == std::min(sizeof head, bytes) &&
        (bytes <= sizeof head || (std::fseek(f, long(bytes - 1), SEEK_SET) == 0 && std::fputc('$', f) == '$'));
    // fclose comes first in the condition so that the file is closed even after a failed write,
    // and its own flush errors count.
    if (std::fclose(f) != 0 || !ok)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Succeeds(const std::string& command, std::string& output)
{
    // CommandOutput() does not pass on the exit status, so the shell prints this mark only after
    // success. The parentheses make the redirection and the && apply to the whole command, even
    // one like "a; b". The mark is cut off again; after a failure the output stays whole.
    static const std::string kMark = "\n--succeeded--\n";
    output = CommandOutput("(" + command + ") 2>&1 && printf '\\n--succeeded--\\n'");
    const bool ok =
        output.size() >= kMark.size() && output.compare(output.size() - kMark.size(), kMark.size(), kMark) == 0;
    if (ok)
        output.resize(output.size() - kMark.size());
    return ok;
}

}  // namespace testsupport
