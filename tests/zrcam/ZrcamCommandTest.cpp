// The zrcam command: a card image with recordings, opened as the player opens a card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/DriveTable.h"
#include "storage/CDiskSystem.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"

// ZRPLAY_DRIVES is how the image gets into the drive table, so the order matters: the command
// builds the image, the variable is set, and only then does RefreshDrives run. The same pair of
// steps in reverse at the end takes the drive out again for the tests that follow.
TEST(ZrcamCommand, CardWithRecordingsOpensWithTheirInfoAndLocks)
{
    const std::string image = zrtest::TempPath("card.img");
    int code = -1;
    // The trailing 2>&1 merges the command's error text into the output, so a failed exit code
    // check prints the reason. The image path is in single quotes because the whole string is a
    // command line.
    const std::string out = zrtest::RunCommand(std::string("ASAN_OPTIONS=detect_leaks=0 ") + ZRCAM_EXECUTABLE +
                                                   " card --size 3G --record 1,two,size=1280x480,group=1,seconds=2"
                                                   " --record 2,group=1,lock=0x0A,seconds=1,time=2024-05-17T08:30:02"
                                                   " --record 4,group=2,rate=8080,seconds=1 '" +
                                                   image + "' 2>&1",
                                               &code);
    ASSERT_EQ(code, 0) << out;

    ::setenv("ZRPLAY_DRIVES", image.c_str(), 1);
    platform::RefreshDrives();
    // The image is looked up as the last drive in the table, and numbers count from 0, hence size
    // minus one.
    const auto drive = platform::CurrentDrives().ByNumber(int(platform::CurrentDrives().Drives().size()) - 1);
    ASSERT_TRUE(drive);
    ASSERT_EQ(theQDiskSystem.Init(drive->letter), QDiskSystem::kOpened);
    const auto& files = theQDiskSystem.GetFileList();
    // The highest recorded slot is 4, so the list must reach at least that far. List positions are
    // slot numbers minus one: files[1] is slot 2, which was made with lock=0x0A, and files[0] is
    // slot 1, made without a lock.
    ASSERT_GE(files.size(), 4u);
    EXPECT_EQ(files[1].attribute, 0x0A) << "slot 2's lock flags";
    EXPECT_EQ(files[0].attribute, 0);

    struct Expect {
        const char* name;
        uint8_t resolution, group;
        uint32_t frames;
    };
    // The frame counts follow from 30 frames a second: slot 1 has seconds=2 and so 60, the others
    // have one second and so 30. Only slot 1 asks for 1280x480, which must be reported as
    // resolution 5; slots 2 and 4 leave the size out and must report 2.
    for (const Expect& e : {Expect{"PICT0001", 5, 1, 60}, Expect{"PICT0002", 2, 1, 30}, Expect{"PICT0004", 2, 2, 30}}) {
        ZRCardAVICodec codec;
        // The qualified name calls the Open of AVIDec itself, whatever the codec class declares
        // under the same name.
        ASSERT_EQ(codec.AVIDec::Open(e.name, 0), 0) << e.name;
        uint32_t size = 0;
        // The block belongs to the caller until it goes back through FreeData of the same codec.
        ZRAviHeader* info = codec.ReadRecordInfo(&size);
        ASSERT_NE(info, nullptr) << e.name;
        EXPECT_EQ(info->resolution, e.resolution) << e.name;
        EXPECT_EQ(info->group, e.group) << e.name;
        EXPECT_EQ(uint32_t(info->totalFrames), e.frames) << e.name;
        codec.FreeData(info);
    }
    ZRCardAVICodec empty;
    ASSERT_EQ(empty.AVIDec::Open("PICT0003", 0), 1) << "a slot without a recording has no RIFF";
    // The disk system is a global shared with other tests, so it is closed before its drive
    // disappears from the table.
    theQDiskSystem.CloseAll();
    ::unsetenv("ZRPLAY_DRIVES");
    platform::RefreshDrives();
}

namespace {

// Runs the command with stdout and stderr joined. Leak detection is off so that a leak report can
// change neither the exit code nor the text the tests compare. The arguments go into the command
// line as they are, so callers quote their paths themselves.
std::string Zrcam(const std::string& args, int* code)
{
    return zrtest::RunCommand(std::string("ASAN_OPTIONS=detect_leaks=0 ") + ZRCAM_EXECUTABLE + " " + args + " 2>&1",
                              code);
}

}  // namespace

TEST(ZrcamCommand, PasswordIsCheckedAsTheCameraStoresIt)
{
    const std::string image = zrtest::TempPath("locked.img");
    int code = -1;
    const std::string out = Zrcam("card --size 3G --password s3cret --record 1,seconds=1 '" + image + "'", &code);
    ASSERT_EQ(code, 0) << out;
    ::setenv("ZRPLAY_DRIVES", image.c_str(), 1);
    platform::RefreshDrives();
    const auto drive = platform::CurrentDrives().ByNumber(int(platform::CurrentDrives().Drives().size()) - 1);
    ASSERT_TRUE(drive);
    const std::string root = std::string(1, drive->letter) + ":\\";
    {
        // The inner scope ends the disk object's life before the drive table is refreshed without
        // the image.
        CDiskSystem disk;
        EXPECT_EQ(disk.CheckPassword(root.c_str(), u"wrong"), CDiskSystem::kWrongPassword);
        // An empty password must be refused just like a wrong one, otherwise a locked card could
        // be opened without typing anything.
        EXPECT_EQ(disk.CheckPassword(root.c_str(), u""), CDiskSystem::kWrongPassword);
        EXPECT_EQ(disk.CheckPassword(root.c_str(), u"s3cret"), 0);
    }
    ::unsetenv("ZRPLAY_DRIVES");
    platform::RefreshDrives();
}

// The file is checked by ffprobe: one MJPEG picture a frame, and a second's sound
// after each second (ffprobe splits it into its 32 ADPCM blocks).
TEST(ZrcamCommand, AviFileIsTheSlotsRecording)
{
    const std::string file = zrtest::TempPath("one.avi");
    int code = -1;
    const std::string out = Zrcam("avi seconds=2,two,size=1280x480 '" + file + "'", &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(zrtest::ProbeStream(file, 0, "codec_name"), "mjpeg");
    EXPECT_EQ(zrtest::ProbeStream(file, 0, "width"), "1280");
    EXPECT_EQ(zrtest::ProbeStream(file, 1, "codec_name"), "adpcm_ima_wav");
    int video = 0, audio = 0;
    // Stream 0 is the picture and whatever is not stream 0 counts as sound. Two seconds must give
    // 2 * 30 = 60 pictures and 2 * 32 = 64 sound packets.
    for (const zrtest::ProbedPacket& p : zrtest::ProbePackets(file))
        ++(p.stream == 0 ? video : audio);
    EXPECT_EQ(video, 60);
    EXPECT_EQ(audio, 2 * 32);
    // The player's disk reader finds the side data behind the RIFF form.
    ZRAVICodec codec;
    ASSERT_EQ(codec.AVIDec::Open(file.c_str(), 0), 0);
    uint32_t size = 0;
    ZRAviHeader* info = codec.ReadRecordInfo(&size);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->resolution, 5);
    EXPECT_EQ(info->totalFrames, 60u);
    codec.FreeData(info);
    GpsRecord* gps = codec.ReadGpsData(&size);
    EXPECT_NE(gps, nullptr);
    EXPECT_GT(size, 0u);
    codec.FreeData(gps);
    GSensorHeader header{};
    GSensorSample* samples = codec.ReadGSensorData(&size, &header);
    EXPECT_NE(samples, nullptr);
    // The size inside the header and the size returned through the pointer must agree.
    EXPECT_EQ(header.size, size);
    codec.FreeData(samples);
    // Closed here because the next command writes to the same path.
    codec.AVIDec::Close();
    // A damaged recording's record says what the card reader says of its slot: no frames.
    ASSERT_EQ(Zrcam("avi seconds=1,damaged '" + file + "'", &code), "");
    ASSERT_EQ(code, 0);
    ASSERT_EQ(codec.AVIDec::Open(file.c_str(), 0), 0);
    info = codec.ReadRecordInfo(&size);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->totalFrames, 0u);
    EXPECT_EQ(info->noFrames, 1);
    codec.FreeData(info);
    codec.AVIDec::Close();
    Zrcam("avi '" + file + "'", &code);
    EXPECT_EQ(code, 0) << "every key has a default";
    for (const char* args : {"avi seconds=x ", "avi a b c "}) {
        Zrcam(std::string(args) + "'" + file + "'", &code);
        EXPECT_NE(code, 0) << args;
    }
    // A device is never written, as for a card image.
    const std::string refused = Zrcam("avi seconds=1 /dev/null", &code);
    // The refusal is looked for in the returned text, which works because Zrcam joins stderr to
    // it.
    EXPECT_NE(code, 0) << refused;
    EXPECT_NE(refused.find("cannot write /dev/null"), std::string::npos) << refused;
}

TEST(ZrcamCommand, HelpAndRefusals)
{
    int code = -1;
    const std::string help = zrtest::RunCommand(std::string(ZRCAM_EXECUTABLE) + " --help", &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(help.find("--record SLOT"), std::string::npos);
    const std::string image = zrtest::TempPath("bad.img");
    // Each argument list must fail by itself: slot 0, an unknown key, a card size of 40G, two slot
    // numbers too high for a 3G card, and a password with a character outside ASCII. Only the exit
    // code is checked, so the wording of these messages may change freely.
    for (const char* args :
         {"card --record 0 ", "card --record 1,colour=red ", "card --size 40G ", "card --size 3G --record 99999 ",
          "card --size 3G --record 200 ", "card --password \xc3\xa9 "}) {
        zrtest::RunCommand(
            std::string("ASAN_OPTIONS=detect_leaks=0 ") + ZRCAM_EXECUTABLE + " " + args + "'" + image + "' 2>&1",
            &code);
        EXPECT_NE(code, 0) << args;
    }
}
