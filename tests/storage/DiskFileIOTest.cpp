// Files on a disk through the file interface, and the camera's time stamps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/DiskFileIO.h"
#include "storage/ZrTime.h"
#include "support/AviBuilder.h"

using zrtest::Bytes;

namespace {

std::string MakeFile(const std::string& name, size_t size)
{
    Bytes bytes(size);
    // Each byte holds its offset modulo 256, so a byte read back tells where in the file it came
    // from.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i);
    const std::string path = zrtest::TempPath(name);
    zrtest::WriteFile(path, bytes);
    return path;
}

}  // namespace

TEST(DiskFileIO, ReadsWholeBlocksOrNothing)
{
    DiskFileIO f;
    ASSERT_TRUE(f.Open(MakeFile("a.bin", 200).c_str(), "rb"));
    uint8_t buffer[100];
    // From offset 140 a block of 100 would end at 240, past the 200 bytes of the file. The result
    // is 0, not a short count of 60, so callers never have to handle a partial block.
    EXPECT_EQ(f.Seek(140, FileIOInstance::kFromStart), 140);
    EXPECT_EQ(f.Read(buffer, 100), 0) << "60 bytes remain";
    EXPECT_EQ(f.Seek(100, FileIOInstance::kFromStart), 100);
    EXPECT_EQ(f.Read(buffer, 100), 100);
    EXPECT_EQ(buffer[0], 100);
    // The end is at 200, so -10 lands on 190, and 5 further from there is 195.
    EXPECT_EQ(f.Seek(-10, FileIOInstance::kFromEnd), 190);
    EXPECT_EQ(f.Seek(5, FileIOInstance::kFromCurrent), 195);
    EXPECT_EQ(f.Seek(0, 7), -1) << "unknown whence";
}

TEST(DiskFileIO, TellSizeKeepsThePosition)
{
    DiskFileIO f;
    ASSERT_TRUE(f.Open(MakeFile("b.bin", 300).c_str(), "rb"));
    uint8_t buffer[50];
    f.Seek(120, FileIOInstance::kFromStart);
    ASSERT_EQ(f.Read(buffer, 50), 50);
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), 300);
    EXPECT_EQ(f.Tell(FileIOInstance::kPosition), 170);
    // Reading one more byte proves that the stream itself still stands at 120 + 50 = 170, not just
    // that Tell reports it.
    ASSERT_EQ(f.Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 170);
}

TEST(DiskFileIO, WritesFlushAndReportFailures)
{
    const std::string path = zrtest::TempPath("w.bin");
    DiskFileIO f;
    ASSERT_TRUE(f.Open(path.c_str(), "w+b"));
    const char text[] = "recording";
    EXPECT_EQ(f.Write(text, 0), 0) << "nothing to write";
    EXPECT_EQ(f.Write(text, 9), 9);
    // The file is read while `f` is still open, so this holds only if Write hands its bytes to the
    // system before it returns.
    EXPECT_EQ(zrtest::ReadFile(path).size(), 9u) << "on disk before the close";
    EXPECT_EQ(f.Seek(0, FileIOInstance::kFromCurrent), 9);

    DiskFileIO ro;
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(ro.Open(path.c_str(), "rb"));
    // The refusal comes from the "rb" mode of the stream and so does not depend on the 0444
    // permissions, which would not stop root.
    EXPECT_EQ(ro.Write(text, 9), -1) << "read-only stream";
    EXPECT_EQ(zrtest::ReadFile(path).size(), 9u);
}

TEST(DiskFileIO, WritesKeptBackReachTheFileAndReportFailuresByClose)
{
    const std::string path = zrtest::TempPath("behind.bin");
    DiskFileIO f;
    // The limit of 65536 bytes is set before Open and is well above the 1000 written, so nothing
    // forces the data out before Close.
    f.SetWriteBehind(1 << 16);
    ASSERT_TRUE(f.Open(path.c_str(), "wb"));
    const Bytes data(1000, 7);
    EXPECT_EQ(f.Write(data.data(), 1000), 1000);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0) << "kept back";
    // The size has to count the bytes still held in memory: 1000 here, while stat sees 0.
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), 1000);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(zrtest::ReadFile(path), data);

    // On a full disk the failure shows no later than Close.
    ASSERT_TRUE(f.Open("/dev/full", "wb"));
    // The device /dev/full fails every write with ENOSPC. Write still reports 1000 because the
    // data is only kept back, which needs the write-behind setting to outlast the earlier Close. A
    // caller must therefore check the result of Close as well.
    EXPECT_EQ(f.Write(data.data(), 1000), 1000);
    EXPECT_NE(f.Close(), 0);
}

TEST(DiskFileIO, ClosedFileAnswersItsDefaults)
{
    DiskFileIO f;
    uint8_t b[4];
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Read(b, 4), 0);
    EXPECT_EQ(f.Write(b, 4), 0);
    EXPECT_EQ(f.Seek(0, 0), -1);
    EXPECT_EQ(f.Tell(0), -1);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(f.Open("/nonexistent/dir/x", "rb"));
    EXPECT_FALSE(f.IsOpen());
}

TEST(DiskFileIO, OpenOnAnOpenFileClosesTheFirst)
{
    const std::string first = zrtest::TempPath("first.bin");
    DiskFileIO f;
    ASSERT_TRUE(f.Open(first.c_str(), "w+b"));
    ASSERT_EQ(f.Write("abc", 3), 3);
    // No Close comes before this second Open, so Open itself must finish the first file without
    // losing its three bytes.
    ASSERT_TRUE(f.Open(MakeFile("second.bin", 10).c_str(), "rb"));
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), 10);
    EXPECT_EQ(zrtest::ReadFile(first), (Bytes{'a', 'b', 'c'}));
}

TEST(DiskFileIO, PositionsBeyondFourGibibytes)
{
    const std::string path = zrtest::TempPath("sparse.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // This is 5368709123. Cut to 32 bits it would become 1073741827, so a narrow offset anywhere
    // on the way shows up. Writing a single byte there leaves a hole before it, so the file takes
    // up little disk space.
    const int64_t far = (int64_t{5} << 30) + 3;
    ASSERT_EQ(::pwrite(fd, "Z", 1, far), 1);
    ::close(fd);
    DiskFileIO f;
    ASSERT_TRUE(f.Open(path.c_str(), "rb"));
    EXPECT_EQ(f.Tell(FileIOInstance::kSize), far + 1);
    EXPECT_EQ(f.Seek(far, FileIOInstance::kFromStart), far);
    char c = 0;
    ASSERT_EQ(f.Read(&c, 1), 1);
    EXPECT_EQ(c, 'Z');
    f.Close();
    unlink(path.c_str());
}

// ---- ZrTimeToTime (the suites run in Europe/Berlin) ---------------------------

TEST(ZrTimeToTime, ReadsTheSixBytesAsLocalStandardTime)
{
    struct Case {
        ZrTime time;
        int64_t expected;
    };
    // Years count from 2000. In the last case 2:30 occurs twice in Berlin, and the fixed UTC+1
    // picks the second one, 1:30 UTC.
    const Case cases[] = {
        {{24, 1, 15, 13, 45, 0}, 1705322700},  // 12:45 UTC: CET is UTC+1
        {{24, 7, 1, 12, 0, 0}, 1719831600},    // summer, still read as UTC+1: 11:00 UTC
        {{0, 1, 1, 0, 0, 0}, 946681200},       // the first second the camera can write
        {{24, 10, 27, 2, 30, 0}, 1729992600},  // inside the hour that repeats in autumn
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZrTimeToTime(c.time), c.expected) << int(c.time.month) << "/" << int(c.time.day);
}

TEST(ZrTimeToTime, KeepsTheOrderOfRecordingsAcrossAClockChange)
{
    // 01:59:59 and 03:00:00 on the spring day are one second apart on the camera's
    // clock only when no daylight saving is applied; they must still sort in order.
    const int64_t before = ZrTimeToTime({24, 3, 31, 1, 59, 59});
    // Berlin clocks jump from 2:00 to 3:00 on this day, so 2:30 does not exist as civil time but
    // must still convert.
    const int64_t inGap = ZrTimeToTime({24, 3, 31, 2, 30, 0});
    const int64_t after = ZrTimeToTime({24, 3, 31, 3, 0, 0});
    EXPECT_LT(before, inGap);
    EXPECT_LT(inGap, after);
    // At a fixed UTC+1 the two times are an hour and a second apart; with daylight saving applied
    // the difference would be 1.
    EXPECT_EQ(after - before, 3601);
}
