/*
 * Compares two files by the parts that hold data. Take walks the data extents and keeps each one
 * under its file offset, and Bytes rebuilds any range from them over a zero-filled buffer.
 * DifferingRanges compares only where at least one snapshot has an extent, and Outside then
 * removes the differences a test expects.
 */
#include "support/ImageDiff.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace testsupport {

ImageSnapshot ImageSnapshot::Take(const std::string& path)
{
    ImageSnapshot snapshot;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return snapshot;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // SEEK_DATA gives -1 once no data follows, which ends the loop; a file that is all hole
    // therefore yields no extents.
    for (off_t at = ::lseek(fd, 0, SEEK_DATA); at >= 0 && at < size;) {
        // The end of the file counts as a hole, so the last extent gets an end too.
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        std::vector<uint8_t> bytes(size_t(hole - at));
        if (::pread(fd, bytes.data(), bytes.size(), at) != ssize_t(bytes.size()))
            break;
        snapshot.m_extents.emplace(at, std::move(bytes));
        at = ::lseek(fd, hole, SEEK_DATA);
    }
    ::close(fd);
    return snapshot;
}

std::vector<uint8_t> ImageSnapshot::Bytes(int64_t begin, int64_t end) const
{
    std::vector<uint8_t> out(size_t(end - begin), 0);
    for (const auto& [at, bytes] : m_extents) {
        // An extent at 4096 with 4096 bytes, asked for [6000, 10000), gives from 6000 and to 8192:
        // its bytes from 1904 on land at the start of the output, and the rest stays zero.
        const int64_t from = std::max(begin, at), to = std::min(end, at + int64_t(bytes.size()));
        if (from < to)
            std::copy(bytes.begin() + (from - at), bytes.begin() + (to - at), out.begin() + (from - begin));
    }
    return out;
}

namespace {

// The union of both snapshots' extents, merged where they touch.
std::vector<ByteRange> Covered(const ImageSnapshot& a, const ImageSnapshot& b)
{
    std::vector<ByteRange> all;
    for (const ImageSnapshot* s : {&a, &b})
        for (const auto& [at, bytes] : s->Extents())
            all.push_back({at, at + int64_t(bytes.size())});
    std::sort(all.begin(), all.end(), [](const ByteRange& x, const ByteRange& y) { return x.begin < y.begin; });
    std::vector<ByteRange> merged;
    // Sorting by begin lets one pass merge overlaps, so that a byte present in both snapshots is
    // compared, and reported, once.
    for (const ByteRange& r : all) {
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    return merged;
}

}  // namespace

std::vector<ByteRange> DifferingRanges(const ImageSnapshot& a, const ImageSnapshot& b)
{
    std::vector<ByteRange> diff;
    for (const ByteRange& r : Covered(a, b)) {
        const std::vector<uint8_t> x = a.Bytes(r.begin, r.end), y = b.Bytes(r.begin, r.end);
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i] == y[i])
                continue;
            const int64_t at = r.begin + int64_t(i);
            // A differing byte right after the last run lengthens it; any other starts a new run
            // of one byte.
            if (!diff.empty() && diff.back().end == at)
                ++diff.back().end;
            else
                diff.push_back({at, at + 1});
        }
    }
    return diff;
}

std::vector<ByteRange> Outside(const std::vector<ByteRange>& diff, const std::vector<ByteRange>& allowed)
{
    std::vector<ByteRange> out;
    for (const ByteRange& d : diff) {
        // A range must fit within a single allowed range: [0, 10) is reported whole even if [0, 5)
        // and [5, 10) are both allowed.
        const bool inside = std::any_of(allowed.begin(), allowed.end(),
                                        [&](const ByteRange& a) { return d.begin >= a.begin && d.end <= a.end; });
        if (!inside)
            out.push_back(d);
    }
    return out;
}

std::string Describe(const std::vector<ByteRange>& ranges)
{
    std::string text;
    char line[64];
    for (const ByteRange& r : ranges) {
        std::snprintf(line, sizeof line, "[0x%llx, 0x%llx) ", (long long)r.begin, (long long)r.end);
        text += line;
    }
    return text.empty() ? "none" : text;
}

}  // namespace testsupport
