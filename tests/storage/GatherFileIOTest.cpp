// A file written in gathered pieces: small writes copied, large ones taken from
// the caller's bytes when the pieces go out, in order, and failures shown at the
// flush or the close that sends them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "storage/GatherFileIO.h"
#include "support/AviBuilder.h"

using zrtest::Bytes;

namespace {

int64_t SizeOnDisk(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The bytes the file's extents reach past the block its last byte is in; -1
// when the file system does not list extents.
int64_t HeldPastTheEnd(const std::string& path)
{
    constexpr uint32_t kExtents = 64;
    alignas(fiemap) uint8_t buffer[sizeof(fiemap) + kExtents * sizeof(fiemap_extent)] = {};
    auto* map = reinterpret_cast<fiemap*>(buffer);
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_extent_count = kExtents;
    struct stat st {};
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool listed = fd >= 0 && ::fstat(fd, &st) == 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!listed)
        return -1;
    int64_t end = 0;
    for (uint32_t k = 0; k < map->fm_mapped_extents; ++k)
        end = std::max<int64_t>(end, int64_t(map->fm_extents[k].fe_logical + map->fm_extents[k].fe_length));
    const int64_t block = st.st_blksize;
    return std::max<int64_t>(0, end - (int64_t(st.st_size) + block - 1) / block * block);
}

}  // namespace

TEST(GatherFileIO, WritesAtOnceUnlessGathering)
{
    const std::string path = zrtest::TempPath("plain.bin");
    GatherFileIO f;
    ASSERT_TRUE(f.Open(path.c_str(), "w+b"));
    const Bytes data(3000, 5);
    EXPECT_EQ(f.Write(data.data(), 3000), 3000);
    EXPECT_EQ(SizeOnDisk(path), 3000);
    EXPECT_EQ(f.Seek(10, FileIOInstance::kFromStart), 10);
    EXPECT_EQ(f.Write("ab", 2), 2);
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), 3000);
    EXPECT_EQ(f.Tell(FileIOInstance::kPosition), 12);
    uint8_t back[4] = {};
    EXPECT_EQ(f.Seek(9, FileIOInstance::kFromStart), 9);
    EXPECT_EQ(f.Read(back, 4), 4);
    EXPECT_EQ(Bytes(back, back + 4), (Bytes{5, 'a', 'b', 5}));
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(f.Open(path.c_str(), "x"));
    EXPECT_FALSE(f.Open("/nonexistent/dir/x", "wb"));
}

TEST(GatherFileIO, SendsGatheredPiecesInOrderFromTheCallersBytes)
{
    const std::string path = zrtest::TempPath("gathered.bin");
    GatherFileIO f;
    f.SetGathering(true);
    ASSERT_TRUE(f.Open(path.c_str(), "w+b"));
    Bytes large(GatherFileIO::kBorrowFrom, 1);
    Bytes small = {2, 3, 4};
    Bytes expected;
    for (int i = 0; i < 3 * GatherFileIO::kMaxPieces; ++i) {  // past a batch's pieces
        large[0] = uint8_t(i);
        EXPECT_EQ(f.Write(small.data(), 3), 3);
        expected.insert(expected.end(), small.begin(), small.end());
        if (i % 2 == 0)
            continue;
        EXPECT_EQ(f.Write(large.data(), int64_t(large.size())), int64_t(large.size()));
        expected.insert(expected.end(), large.begin(), large.end());
        EXPECT_TRUE(f.Flush()) << "the large write's bytes are taken now, before they change";
    }
    small[0] = 9;  // a copy: the change does not reach the file
    EXPECT_EQ(f.Write("end", 3), 3);
    expected.insert(expected.end(), {'e', 'n', 'd'});
    EXPECT_LT(SizeOnDisk(path), int64_t(expected.size())) << "still gathered";
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), int64_t(expected.size()));
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(zrtest::ReadFile(path), expected);
}

TEST(GatherFileIO, WritesHandedOverBehindGoOutBeforeTheNext)
{
    const std::string path = zrtest::TempPath("behind.bin");
    GatherFileIO f;
    f.SetGathering(true);
    ASSERT_TRUE(f.Open(path.c_str(), "w+b"));
    // Two buffers by turns, as the export's read buffers: one is changed only
    // after the hand-over that followed its writes. Large ones, as a read
    // window is, so that the file's space is reserved for each.
    Bytes turns[2] = {Bytes(GatherFileIO::kReserveFrom + 5), Bytes(GatherFileIO::kReserveFrom + 5)};
    Bytes expected;
    for (int i = 0; i < 12; ++i) {
        Bytes& b = turns[i % 2];
        std::fill(b.begin(), b.end(), uint8_t(i));
        EXPECT_EQ(f.Write(b.data(), int64_t(b.size())), int64_t(b.size()));
        EXPECT_EQ(f.Write("h", 1), 1);
        expected.insert(expected.end(), b.begin(), b.end());
        expected.push_back('h');
        EXPECT_TRUE(f.FlushBehind());
    }
    // A head rewritten at the start, as the AVI writer does at its close.
    EXPECT_EQ(f.Seek(0, FileIOInstance::kFromStart), 0);
    EXPECT_EQ(f.Write("HEAD", 4), 4);
    std::copy_n("HEAD", 4, expected.begin());
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(zrtest::ReadFile(path), expected);
    const int64_t held = HeldPastTheEnd(path);
    EXPECT_TRUE(held == 0 || held == -1) << held << " bytes reserved past the end";
}

TEST(GatherFileIO, AFailedGatheredWriteShowsAtTheFlushAndTheClose)
{
    const Bytes data(4096, 7);
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "handed over" : "flushed");
        GatherFileIO f;
        f.SetGathering(true);
        ASSERT_TRUE(f.Open("/dev/full", "wb"));
        EXPECT_EQ(f.Write(data.data(), 4096), 4096) << "gathered, not yet tried";
        if (behind) {
            EXPECT_TRUE(f.FlushBehind()) << "the failure is not known yet";
            EXPECT_EQ(f.Write(data.data(), 4096), 4096);
            EXPECT_FALSE(f.FlushBehind());
        } else {
            EXPECT_FALSE(f.Flush());
        }
        EXPECT_NE(f.Close(), 0);
    }
}
