/*
 * Builds a card image by writing a few fixed structures into an otherwise empty sparse file. The
 * size is turned into a volume layout first, and every offset behind the volume start comes from
 * it. All writes go through one ImageFile, which remembers the first error, so the Put helpers
 * return nothing and the result shows up in Finish.
 */
#include "CardImageWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "storage/Cmd5Capi.h"
#include "storage/ZrfsCardLayout.h"

namespace zrcam {

namespace {

using zrfs::ZrfsVolume;

// Owns the descriptor and closes it on every way out, so it must not be copied.
class ImageFile {
public:
    explicit ImageFile(int fd) : m_fd(fd) {}
    ~ImageFile() { ::close(m_fd); }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Keeps the first failure; later writes are skipped.
    void Put(int64_t offset, const void* data, size_t n)
    {
        const auto* p = static_cast<const char*>(data);
        while (m_error == 0 && n > 0) {
            const ssize_t put = ::pwrite(m_fd, p, n, offset);
            if (put < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes makes no progress and would loop forever, so it counts as -EIO.
            if (put <= 0) {
                m_error = put < 0 ? -errno : -EIO;
                break;
            }
            p += put;
            n -= static_cast<size_t>(put);
            offset += put;
        }
    }
    template <typename T>
    void Put(int64_t offset, const T& record)
    {
        Put(offset, &record, sizeof record);
    }
    // fsync brings out errors that the system reports only when the data reach the disk.
    int Finish() { return m_error != 0 ? m_error : (::fsync(m_fd) == 0 ? 0 : -errno); }

private:
    int m_fd;
    int m_error = 0;
};

void PutFirmwareSlots(ImageFile& image)
{
    // The sparse file reads as zeros, so the 0xFF bytes have to be written out.
    const std::vector<uint8_t> erased(512, 0xFF);
    image.Put(zrfs::kFirmwareSlot1, erased.data(), erased.size());
    image.Put(zrfs::kFirmwareSlot2, erased.data(), erased.size());
}

void PutVolumeHead(ImageFile& image, const ZrfsVolume& volume)
{
    const zrfs::VolumeBootSector boot = zrfs::BuildVolumeBootSector(volume);
    const zrfs::FsInfoSector info = zrfs::BuildFsInfoSector();
    image.Put(zrfs::kVolumeStart, boot);
    image.Put(zrfs::kVolumeStart + 1 * zrfs::kSectorSize, info);
    // Sectors 6 and 7 repeat sectors 0 and 1, the usual place of the FAT32 backup boot sector.
    image.Put(zrfs::kVolumeStart + 6 * zrfs::kSectorSize, boot);
    image.Put(zrfs::kVolumeStart + 7 * zrfs::kSectorSize, info);
    const std::vector<uint32_t> fat = zrfs::BuildFatPrefix(volume);
    image.Put(zrfs::kVolumeStart + int64_t(volume.reserved) * zrfs::kSectorSize, fat.data(),
              fat.size() * sizeof(uint32_t));
}

std::array<zrfs::DirFileEntry, zrfs::kFileTableEntries> FileTable(const ZrfsVolume& volume,
                                                                  const CardImageOptions& options)
{
    auto table = zrfs::BuildFileTable(volume);
    if (options.fullTable && volume.slots > 0) {
        // Entries past the last slot repeat the real ones in turn under their own names. With 100
        // slots, k = 101 copies table[0] as PICT0101, and k = 201 copies table[0] again.
        for (uint32_t k = volume.slots + 1; k <= zrfs::kFileTableEntries; ++k) {
            table[k - 1] = table[(k - 1) % volume.slots];
            // Eight characters and the terminator; only the eight go into the entry.
            char name[9];
            std::snprintf(name, sizeof name, "PICT%04u", k);
            std::memcpy(table[k - 1].name, name, 8);
        }
    }
    // Runs after the table is filled, so a time changes its own position and not the copies made
    // from it. Positions outside the table are ignored.
    for (const auto& [position, time] : options.times)
        if (position >= 0 && position < zrfs::kFileTableEntries)
            table[size_t(position)].time = time;
    return table;
}

void PutSystemCluster(ImageFile& image, const ZrfsVolume& volume, const CardImageOptions& options)
{
    image.Put(volume.dataStart, FileTable(volume, options));
    zrfs::LockMap locks{};
    for (const auto& [position, flags] : options.lockFlags)
        if (position >= 0 && position < zrfs::kFileTableEntries)
            locks.pairs[position].flags = flags;
    image.Put(volume.dataStart + zrfs::kLockMapOffset, locks);
    image.Put(volume.dataStart + zrfs::kInfoSectorOffset, zrfs::BuildInfoSector(volume));
    zrfs::SettingsSector settings{};
    if (!options.password.empty()) {
        Cmd5Capi md5;
        const std::string& digest = md5.Digest(options.password);
        // Copies no more than the field holds; without a password the field stays zero.
        std::memcpy(settings.password, digest.data(), std::min(sizeof settings.password, digest.size()));
    }
    image.Put(volume.dataStart + zrfs::kSettingsSectorOffset, settings);
}

}  // namespace

int CreateRegularFile(const std::string& path)
{
    struct stat st {};
    // Checked before the open, because O_TRUNC would already act on the target. stat follows
    // links, so a link to a device is refused too; when stat fails, as for a new path, open
    // decides.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return -EINVAL;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? -errno : fd;
}

int WriteCardImage(const std::string& path, const CardImageOptions& options)
{
    const uint64_t sectors = options.bytes / zrfs::kSectorSize;
    // The size is checked before the file is touched, so a refused size leaves an existing file as
    // it was.
    const std::optional<ZrfsVolume> volume = zrfs::ComputeVolume(sectors);
    if (!volume || sectors > 0xFFFFFFFFu)
        return -EINVAL;
    const int fd = CreateRegularFile(path);
    if (fd < 0)
        return fd;
    ImageFile image(fd);
    // Stretches the emptied file to full size; whatever is not written later reads as zeros.
    if (::ftruncate(fd, static_cast<off_t>(sectors * zrfs::kSectorSize)) != 0)
        return -errno;
    const std::vector<uint8_t> fat16 = zrfs::BuildFat16Area(static_cast<uint32_t>(sectors));
    image.Put(0, fat16.data(), fat16.size());
    PutFirmwareSlots(image);
    PutVolumeHead(image, *volume);
    PutSystemCluster(image, *volume, options);
    // The slots' first sectors are zero, as the format leaves them: the sparse file already is.
    return image.Finish();
}

}  // namespace zrcam
