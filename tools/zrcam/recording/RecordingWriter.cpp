/*
 * Writes the pieces one after another and stops at the first failure, leaving those already
 * written in place. The image must exist, since the open neither creates nor truncates it.
 */
#include "RecordingWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zrcam {

int WriteRecording(const std::string& path, int64_t slotStart, const SlotLayout& layout)
{
    if (!layout.error.empty() || slotStart < 0)
        return -EINVAL;
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0)
        return -errno;
    int result = 0;
    for (const SlotPiece& piece : layout.pieces) {
        if (piece.offset + piece.bytes.size() > uint64_t(zrfs::kSlotSize)) {
            result = -EINVAL;
            break;
        }
        const ssize_t n =
            ::pwrite(fd, piece.bytes.data(), piece.bytes.size(), off_t(slotStart + int64_t(piece.offset)));
        // A short write sets no errno, so it is reported as -EIO.
        if (n != ssize_t(piece.bytes.size())) {
            result = n < 0 ? -errno : -EIO;
            break;
        }
    }
    if (::close(fd) != 0 && result == 0)
        result = -errno;
    return result;
}

}  // namespace zrcam
