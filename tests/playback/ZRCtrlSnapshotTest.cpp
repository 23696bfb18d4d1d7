// Snapshots: the file name rule, the request hand-shake, and the files written
// for both cameras and for one, checked with FFmpeg and exiv2.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/OwnerMessages.h"
#include "platform/Surface.h"
#include "playback/CVideoCtx.h"
#include "support/FakeVideoWindow.h"
#include "support/RecordingOwnerSink.h"
#include "playback/ZRCtrl.h"
#include "support/Ffprobe.h"
#include "support/JpegFixtures.h"
#include "support/PrivateStateHome.h"

using zrtest::Bytes;

namespace {

class ZRCtrlSnapshotTest : public testing::Test {
protected:
    static void SetUpTestSuite() { zrtest::PrivateStateHome(); }
    void SetUp() override
    {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders, which TearDown deletes whole.
        m_dir =
            std::filesystem::temp_directory_path() / ("zrplay-snap-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_surface = platform::Surface::Make(64, 64, platform::PixelFormat::Bgra32);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Takes a snapshot of `bytes` the way a drawn frame does.
    std::string Snap(int32_t channelMode, const Bytes& bytes, int32_t gpsState, const std::string& name)
    {
        m_ctrl.SetChannelMode(channelMode);
        EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, Path(name).c_str()), 1);
        _frame_t frame = Frame(bytes, gpsState);
        // The drawing call itself writes the picture, so the pending flag is already down when it
        // returns.
        m_ctrl.DrawOsd(0, *m_surface, frame, 1, 1280, 480);
        EXPECT_EQ(m_ctrl.SnapshotPending(0), 0);
        // Only channel 0 is drawn, so the flag that the request raised for channel 1 is lowered by
        // hand. The next request then starts with neither pending.
        m_ctrl.SetSnapshotPending(1, 0);
        return ZRCtrl::LastSnapshotName();
    }

    _frame_t Frame(const Bytes& bytes, int32_t gpsState)
    {
        // The frame only points at its data, so the bytes are kept in the fixture, where a
        // temporary passed in cannot vanish under it. The next call replaces them, so one frame is
        // usable at a time.
        m_bytes = bytes;
        _frame_t frame{};
        frame.fdata = m_bytes.data();
        frame.fsize = int32_t(m_bytes.size());
        frame.ftype = ft_mjpeg;
        frame.gps_state = gpsState;
        // These values come out as whole numbers in the tags: 22.5 is 22 degrees 30 minutes,
        // 114.25 is 114 degrees 15 minutes, and 63.5 is 635 tenths.
        frame.latitude = 22.5;
        frame.longitude = 114.25;
        frame.speed = 63.5;
        return frame;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<platform::Surface> m_surface;
    ZRCtrl m_ctrl;
    Bytes m_bytes;
};

std::string Shell(const std::string& command, int* rc = nullptr)
{
    // Error output is thrown away so that it cannot mix with the text or raw bytes the callers
    // parse.
    return zrtest::RunCommand(command + " 2>/dev/null", rc);
}

// The picture's mean colour as FFmpeg decodes it, 0xRRGGBB; -1 when it does not decode.
long MeanColour(const std::string& path)
{
    int rc = -1;
    // Scaling to a single pixel makes FFmpeg do the averaging, and rgb24 gives exactly three bytes
    // for it. Any other length counts as a failed decode.
    const std::string rgb = Shell(
        std::string(ZRPLAY_FFMPEG) + " -v error -i '" + path + "' -vf scale=1:1 -f rawvideo -pix_fmt rgb24 -", &rc);
    if (rc != 0 || rgb.size() != 3)
        return -1;
    // The casts matter where char is signed: 0xFE would otherwise be -2 and spoil the higher bits.
    return long(uint8_t(rgb[0])) << 16 | long(uint8_t(rgb[1])) << 8 | uint8_t(rgb[2]);
}

bool Near(long colour, long expected)
{
    // Each colour part may differ by up to 24, which leaves room for JPEG loss. Against 0xFE0000 a
    // red of 0xE6 still passes and 0xE5 does not.
    for (int shift : {0, 8, 16})
        if (std::abs(((colour >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > 24)
            return false;
    // A failed decode is -1, which reads as 0xFF in all three parts and would pass for white
    // without this check.
    return colour >= 0;
}

// exiv2's raw reading of one GPS tag, e.g. "22/1 30/1 0/1".
std::string ExifTag(const std::string& path, const std::string& tag)
{
    const std::string out = Shell("exiv2 -Pkv -K Exif.GPSInfo." + tag + " '" + path + "'");
    const size_t key = out.find(tag);
    // A missing tag and a failed exiv2 run both give an empty string, so a test expecting no tag
    // should also check that the picture decodes.
    if (key == std::string::npos)
        return {};
    std::string value = out.substr(key + tag.size());
    value.erase(0, value.find_first_not_of(' '));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

Bytes TwoCameraFrame() { return zrtest::CameraFrameFromJpeg(zrtest::TestDataFile("two_cameras.jpg")); }

// The mean colours of the two halves of the test frame: camera 1 is red, camera 2 blue.
constexpr long kRed = 0xFE0000, kBlue = 0x0000FE;

}  // namespace

TEST(SnapshotFileName, AppendsJpgUnlessItFollowsTheFirstCharacter)
{
    // A name is kept when ".jpg" occurs anywhere after its first character, even in the middle as
    // in "a.jpg.old". The match is case-sensitive, and ".jpeg" does not contain it, so both
    // "SHOT.JPG" and "x.jpeg" get the ending added.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/tmp/shot", "/tmp/shot.jpg"}, {"/tmp/shot.jpg", "/tmp/shot.jpg"}, {"/tmp/a.jpg.old", "/tmp/a.jpg.old"},
        {".jpg", ".jpg.jpg"},           {".jpgshot", ".jpgshot.jpg"},       {"/tmp/SHOT.JPG", "/tmp/SHOT.JPG.jpg"},
        {"x.jpeg", "x.jpeg.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRCtrl::SnapshotFileName(c.path), c.name) << c.path;
}

TEST_F(ZRCtrlSnapshotTest, RequestsAreRefusedWithoutPathOrWhileBothArePending)
{
    EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, nullptr), 0);
    EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, ""), 0);
    // A refused request must leave no flag up, or the next frame drawn would try to save without a
    // name.
    EXPECT_EQ(m_ctrl.SnapshotPending(0), 0);
    EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, Path("a").c_str()), 1);
    EXPECT_EQ(m_ctrl.SnapshotPending(0), 1);
    EXPECT_EQ(m_ctrl.SnapshotPending(1), 1);
    // Both flags are up here, and that is the only state that blocks a request with a valid path.
    EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, Path("b").c_str()), 0);
    // Channel 1 took its picture; channel 2's flag may stay set.
    m_ctrl.SetSnapshotPending(0, 0);
    EXPECT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, Path("c").c_str()), 1);
}

TEST_F(ZRCtrlSnapshotTest, BothCamerasWithAPositionCarryGpsTags)
{
    const std::string name = Snap(0, TwoCameraFrame(), gps_fix, "both");
    EXPECT_EQ(name, Path("both.jpg"));
    ASSERT_TRUE(std::filesystem::exists(name));
    // Channel mode 0 keeps both cameras side by side, 640 pixels each.
    EXPECT_EQ(zrtest::ProbeStream(name, 0, "width"), "1280");
    EXPECT_EQ(ExifTag(name, "GPSLatitudeRef"), "N");
    // Degrees, minutes and seconds as fractions; the half degree becomes 30 minutes and leaves 0
    // seconds.
    EXPECT_EQ(ExifTag(name, "GPSLatitude"), "22/1 30/1 0/1");
    EXPECT_EQ(ExifTag(name, "GPSLongitudeRef"), "E");
    EXPECT_EQ(ExifTag(name, "GPSLongitude"), "114/1 15/1 0/1");
    EXPECT_EQ(ExifTag(name, "GPSSpeed"), "635/10");
    EXPECT_GE(MeanColour(name), 0);
}

TEST_F(ZRCtrlSnapshotTest, WithoutAPositionTheFrameIsWrittenPlain)
{
    const Bytes frame = TwoCameraFrame();
    for (int32_t state : {gps_no_fix, gps_clear}) {
        const std::string name = Snap(0, frame, state, "plain" + std::to_string(state) + ".jpg");
        ASSERT_TRUE(std::filesystem::exists(name)) << state;
        // The first 20 bytes of the frame give way to 440 others and the rest follows unchanged,
        // so a frame of 50000 bytes makes a file of 50420.
        EXPECT_EQ(std::filesystem::file_size(name), 440 + frame.size() - 20) << state;
        EXPECT_EQ(ExifTag(name, "GPSLatitude"), "") << state;
        EXPECT_GE(MeanColour(name), 0) << state;
    }
}

TEST_F(ZRCtrlSnapshotTest, OneCameraIsCutFromTheTwoCameraFrame)
{
    const Bytes frame = TwoCameraFrame();
    const struct {
        int32_t mode;
        int32_t gps;
        // Position tags are expected for gps_nothing_new as well as for gps_fix; of the states
        // used here only gps_no_fix leaves them out.
        long colour;
    } cases[] = {{1, gps_no_fix, kRed}, {2, gps_no_fix, kBlue}, {1, gps_fix, kRed}, {2, gps_nothing_new, kBlue}};
    for (const auto& c : cases) {
        const std::string name = Snap(c.mode, frame, c.gps, "cam" + std::to_string(c.mode) + std::to_string(c.gps));
        ASSERT_TRUE(std::filesystem::exists(name)) << c.mode;
        EXPECT_EQ(zrtest::ProbeStream(name, 0, "width"), "640") << c.mode;
        EXPECT_EQ(zrtest::ProbeStream(name, 0, "height"), "480") << c.mode;
        EXPECT_TRUE(Near(MeanColour(name), c.colour)) << c.mode << " " << std::hex << MeanColour(name);
        EXPECT_EQ(ExifTag(name, "GPSLatitudeRef"), c.gps == gps_no_fix ? "" : "N") << c.mode;
    }
}

TEST_F(ZRCtrlSnapshotTest, PicturesOfOtherSizesStayInsideThePicture)
{
    const Bytes small = zrtest::TestDataFile("green_420.jpg");
    for (int32_t mode : {1, 2}) {
        // Snap still announces 1280 by 480, whatever the picture's real size. Both modes must give
        // a picture 640 wide that is green throughout, with nothing read from beyond its edge.
        const std::string name = Snap(mode, small, gps_no_fix, "small" + std::to_string(mode));
        ASSERT_TRUE(std::filesystem::exists(name)) << mode;
        EXPECT_EQ(zrtest::ProbeStream(name, 0, "width"), "640") << mode;
        EXPECT_TRUE(Near(MeanColour(name), 0x00C000)) << mode << " " << std::hex << MeanColour(name);
    }
}

TEST_F(ZRCtrlSnapshotTest, FramesThatAreNoJpegAreRefused)
{
    const Bytes twoCameras = TwoCameraFrame();
    Bytes noSoi = twoCameras;
    // Breaks the second byte of the FF D8 marker that opens a JPEG, while the length and the rest
    // stay good.
    noSoi[1] = 0x00;
    // Cut inside its tables: kept as it is when written whole, but it cannot be
    // decoded for one camera.
    const Bytes truncated(twoCameras.begin(), twoCameras.begin() + 24);
    const struct {
        Bytes bytes;
        std::vector<int32_t> modes;
    } cases[] = {
        {{}, {0, 1, 2}},    {{0xFF, 0xD8}, {0, 1, 2}}, {{0xFF, 0xD8, 0xFF}, {0, 1, 2}},
        {noSoi, {0, 1, 2}}, {truncated, {1, 2}},
    };
    int i = 0;
    for (const auto& c : cases) {
        for (int32_t mode : c.modes) {
            m_ctrl.SetChannelMode(mode);
            // Case number and mode are both in the name, so a file left by one combination cannot
            // be taken for the output of another.
            const std::string path = Path("bad" + std::to_string(i) + "-" + std::to_string(mode));
            ASSERT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, path.c_str()), 1);
            std::string name;
            // Called directly and not through DrawOsd, so that the result can be checked: 0 means
            // nothing was saved.
            EXPECT_EQ(m_ctrl.OnSnapShoting(0, *m_surface, Frame(c.bytes, gps_no_fix), name, 1280, 480), 0)
                << i << " mode " << mode;
            EXPECT_FALSE(std::filesystem::exists(name)) << i << " mode " << mode;
            // Both flags are lowered after each try, since the next request is refused while both
            // are up.
            m_ctrl.SetSnapshotPending(0, 0);
            m_ctrl.SetSnapshotPending(1, 0);
        }
        ++i;
    }
}

TEST_F(ZRCtrlSnapshotTest, TheVideoChannelSavesThePictureItShows)
{
    // The windows and the sink are declared before the controller that holds their addresses, so
    // they are destroyed after it.
    FakeVideoWindow window1, window2;
    zrtest::RecordingOwnerSink sink;
    ZRCtrl ctrl;
    ctrl.SetOwner(&sink);
    ctrl.SetVideoWindows(&window1, &window2);
    ASSERT_TRUE(ctrl.CreateChannels());
    // Nothing shown yet: the request waits for the next frame.
    ASSERT_EQ(ctrl.RequestSnapshot(0, 0, 255, Path("live").c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("live.jpg")));

    _frame_t frame = Frame(TwoCameraFrame(), gps_fix);
    frame.frame_no = 9;
    // Rendering on channel 0 saves the picture before it returns, so the file can be read at once.
    // Channel 1 got no frame and its request stays pending.
    ASSERT_EQ(ctrl.VideoOutput(0)->RenderFrame(&frame), 0);
    EXPECT_EQ(ctrl.SnapshotPending(0), 0);
    EXPECT_EQ(ctrl.SnapshotPending(1), 1);
    EXPECT_EQ(ExifTag(Path("live.jpg"), "GPSLatitudeRef"), "N");
    EXPECT_EQ(ZRCtrl::LastSnapshotName(), Path("live.jpg"));
    ASSERT_GE(sink.Count(WM_PLAY_POSITION), 1);
    // The message carries the controller's address, which tells an owner of several controllers
    // which one is meant.
    EXPECT_EQ(sink.Entries()[0].event.wParam, reinterpret_cast<uintptr_t>(&ctrl));

    // A paused picture is saved by the repaint the request makes.
    ctrl.SetSnapshotPending(1, 0);
    // Camera 2 is chosen after the frame was shown, so blue in the saved file proves that the cut
    // follows the mode at the time of the request.
    ctrl.SetChannelMode(2);
    ASSERT_EQ(ctrl.RequestSnapshot(0, 0, 255, Path("paused.jpg").c_str()), 1);
    // No frame is rendered after this request, so the lowered flag shows that the request itself
    // did the saving.
    EXPECT_EQ(ctrl.SnapshotPending(0), 0);
    EXPECT_TRUE(Near(MeanColour(Path("paused.jpg")), kBlue));
}
