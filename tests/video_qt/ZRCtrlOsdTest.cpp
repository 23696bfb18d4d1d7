// The on-screen speed text drawn with Qt over a surface, where it belongs and
// turned with the picture, and snapshots that Qt's own reader decodes.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "platform/Surface.h"
#include "platform/qt/QtOsdCanvas.h"
#include "playback/SpeedIndex.h"
#include "playback/ZRCtrl.h"
#include "support/JpegFixtures.h"
#include "support/PrivateStateHome.h"

namespace {

// Half-open on both axes, so {0, 0, 0, 0} holds no pixel and makes CountColour report each match
// as outside.
struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct Count {
    int inside = 0;
    int outside = 0;
};

// Pixels of exactly `colour` inside and outside `box`.
Count CountColour(const platform::Surface& s, platform::ColorRef colour, const Box& box)
{
    // PixelOf gives the colour as the surface stores it; the mask below leaves out the top byte,
    // so alpha does not decide a match.
    const uint32_t value = s.PixelOf(colour);
    Count n;
    for (int y = 0; y < s.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(s.Bits() + size_t(y) * s.Pitch());
        for (int x = 0; x < s.Width(); ++x)
            if ((row[x] & 0xFFFFFF) == (value & 0xFFFFFF))
                (box.Holds(x, y) ? n.inside : n.outside)++;
    }
    return n;
}

constexpr platform::ColorRef kGreen = platform::Rgb(0, 255, 0);
constexpr platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
constexpr platform::ColorRef kWhite = platform::Rgb(255, 255, 255);

class ZRCtrlOsdTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
    }
    // The canvas maker is not tied to a fixture object, so the suite clears it once its last test
    // is done.
    static void TearDownTestSuite() { platform::SetOsdCanvasMaker({}); }

    void SetUp() override
    {
        m_surface = platform::Surface::Make(1280, 720, platform::PixelFormat::Bgra32);
        ASSERT_TRUE(m_surface);
        m_surface->Fill(kWhite);
        m_ctrl.sws_width = 1280;
        m_ctrl.sws_height = 720;
    }

    void Draw(int32_t label, int32_t width = 1280, int32_t height = 720)
    {
        m_ctrl.DrawOsd(0, *m_surface, _frame_t{}, label, width, height);
    }

    std::unique_ptr<platform::Surface> m_surface;
    ZRCtrl m_ctrl;
};

}  // namespace

// Labels 0, 1 and 10 must leave the surface alone: all 1280 × 720 pixels are still white after
// each call.
TEST_F(ZRCtrlOsdTest, NormalSpeedDrawsNothing)
{
    for (int32_t label : {0, 1, 10}) {
        Draw(label);
        EXPECT_EQ(CountColour(*m_surface, kWhite, {0, 0, 0, 0}).outside, 1280 * 720) << label;
    }
}

// Checks position through colour: green may appear only in the row's box. The box follows the
// surface across and the picture size down: for a 320 × 240 picture it still ends at x = 1280 but
// starts at y = 4 instead of 16, and a width of 600 alone is enough for that. In mode 1 it ends at
// x = 640, the middle.
TEST_F(ZRCtrlOsdTest, SpeedTextSitsWhereTheSettingsPutIt)
{
    const struct {
        const char* what;
        int32_t mode;
        int32_t width, height;
        Box box;
    } cases[] = {
        {"right edge", 0, 1280, 720, {1220, 16, 1280, 56}},       {"channel 2", 2, 1280, 720, {1220, 16, 1280, 56}},
        {"left of the middle", 1, 1280, 720, {580, 16, 640, 56}}, {"small picture", 0, 320, 240, {1220, 4, 1280, 44}},
        {"narrow picture", 0, 600, 720, {1220, 4, 1280, 44}},
    };
    for (const auto& c : cases) {
        // Each row starts from white, or the text of the row before would count as stray green.
        m_surface->Fill(kWhite);
        m_ctrl.SetChannelMode(c.mode);
        // The slowest speed, index 0, shows "X1/5".
        Draw(speed::kLabelCode[0], c.width, c.height);
        const Count green = CountColour(*m_surface, kGreen, c.box);
        EXPECT_GT(green.inside, 30) << c.what;
        EXPECT_EQ(green.outside, 0) << c.what;
        // The outline hugs the text, one pixel around it.
        const Box outline{c.box.left - 1, c.box.top - 1, c.box.right + 1, c.box.bottom + 1};
        const Count black = CountColour(*m_surface, kBlack, outline);
        EXPECT_GT(black.inside, green.inside / 2) << c.what;
        EXPECT_EQ(black.outside, 0) << c.what;
    }
}

TEST_F(ZRCtrlOsdTest, TurnedPictureHasItsTextInTheOppositeCorner)
{
    m_ctrl.SetRotate180(1);
    Draw(2);  // "X2"
    // The upright box, x 1220 to 1280 and y 16 to 56, turns into x 0 to 60 and y 664 to 704; one
    // pixel is added at the right and at the bottom for rasterising.
    const Count green = CountColour(*m_surface, kGreen, {0, 720 - 56, 61, 720 - 16 + 1});
    EXPECT_GT(green.inside, 20);
    EXPECT_EQ(green.outside, 0);

    // Upside down: the unturned drawing flipped both ways, give or take the
    // pixel that rasterising at the turned position may shift it by.
    auto upright = platform::Surface::Make(1280, 720, platform::PixelFormat::Bgra32);
    upright->Fill(kWhite);
    // The turned text is already in m_surface, so the setting can be undone for the upright
    // reference.
    m_ctrl.SetRotate180(0);
    m_ctrl.DrawOsd(0, *upright, _frame_t{}, 2, 1280, 720);
    const auto pixel = [](const platform::Surface& s, int x, int y) {
        // A shift can step off the surface, as x = 1279 with dx = -1 gives -1; such a read counts
        // as background.
        if (x < 0 || y < 0 || x >= s.Width() || y >= s.Height())
            return 0xFFFFFFu;
        return reinterpret_cast<const uint32_t*>(s.Bits() + size_t(y) * s.Pitch())[x] & 0xFFFFFF;
    };
    // Tries the nine shifts of at most one pixel each way and keeps the best. total counts the
    // non-white pixels of the upright drawing, so it is the same for each shift, and three
    // quarters of them must match.
    int best = 0, total = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int same = 0;
            total = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 1180; x < 1280; ++x) {
                    const uint32_t a = pixel(*upright, x, y);
                    if (a == 0xFFFFFF)
                        continue;
                    ++total;
                    same += a == pixel(*m_surface, 1279 - x + dx, 719 - y + dy);
                }
            best = std::max(best, same);
        }
    EXPECT_GT(total, 50);
    EXPECT_GE(best, total * 3 / 4);
}

TEST_F(ZRCtrlOsdTest, SnapshotsDecodeWithQt)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zrplay-osd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    zrtest::Bytes frameBytes = zrtest::CameraFrameFromJpeg(zrtest::TestDataFile("two_cameras.jpg"));
    ASSERT_FALSE(frameBytes.empty());
    const struct {
        int32_t mode;
        int32_t gps;
        int width;
        QRgb centre;
    } cases[] = {{0, gps_fix, 1280, qRgb(0, 0, 255)},
                 {0, gps_no_fix, 1280, qRgb(0, 0, 255)},
                 {1, gps_fix, 640, qRgb(255, 0, 0)},
                 {2, gps_no_fix, 640, qRgb(0, 0, 255)}};
    for (const auto& c : cases) {
        _frame_t frame{};
        frame.fdata = frameBytes.data();
        frame.fsize = int32_t(frameBytes.size());
        frame.gps_state = c.gps;
        frame.latitude = -33.5;
        frame.longitude = 151.25;
        m_ctrl.SetChannelMode(c.mode);
        // Mode and GPS state give each case a name of its own, so no case can pass on the file of
        // another.
        const std::string path = (dir / ("shot" + std::to_string(c.mode) + std::to_string(c.gps))).string();
        // The order matters: the request names the file, the DrawOsd after it brings the frame
        // bytes, and only then is the file read back. Label 1 keeps speed text out of that call.
        ASSERT_EQ(m_ctrl.RequestSnapshot(0, 0, 255, path.c_str()), 1);
        m_ctrl.DrawOsd(0, *m_surface, frame, 1, 1280, 480);
        m_ctrl.SetSnapshotPending(1, 0);
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(path + ".jpg"), "JPEG")) << c.mode;
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), 480);
        // The centre of a two-camera frame is the right camera's first column.
        const QRgb centre = image.pixel(c.mode == 0 ? 960 : 320, 240);
        // JPEG is lossy, so red and blue may each be off by up to 24.
        EXPECT_NEAR(qRed(centre), qRed(c.centre), 24) << c.mode;
        EXPECT_NEAR(qBlue(centre), qBlue(c.centre), 24) << c.mode;
    }
    std::filesystem::remove_all(dir);
}
