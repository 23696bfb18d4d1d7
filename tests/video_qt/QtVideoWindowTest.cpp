/*
 * Renders generated JPEG camera patterns through CVideoCtx into a QtVideoWindow and checks pixels
 * of what the window paints. The environment creates the QApplication before the tests run, by
 * default on the offscreen platform so that no display is needed. The fixture attaches a shown 640
 * × 480 window; a test then renders a frame and compares probes in a grab of that window. Further
 * tests cover bad frames, an empty window, frames from another thread and the start of the idle
 * thread.
 */
#include "platform/qt/QtVideoWindow.h"

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include <QApplication>
#include <QImage>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <string>

#include "playback/CVideoCtx.h"
#include "support/JpegMaker.h"

using namespace test;

namespace {

class QtApp : public testing::Environment {
public:
    void SetUp() override
    {
        // The 0 keeps a platform already set in the environment, so the suite can also run on a
        // real display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!getenv("XDG_RUNTIME_DIR")) {
            // Writable because mkdtemp fills in the X characters in place; setenv then copies the
            // result.
            static char dir[] = "/tmp/zrplay-video-XXXXXX";
            if (mkdtemp(dir))
                setenv("XDG_RUNTIME_DIR", dir, 1);
        }
        m_app = new QApplication(m_argc, m_argv);
    }
    void TearDown() override { delete m_app; }

private:
    // QApplication keeps references to argc and argv, so they are members that outlive it and not
    // locals of SetUp.
    int m_argc = 1;
    char m_name[8] = "video";
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_app = nullptr;
};
// Registered during static initialisation, before RUN_ALL_TESTS; googletest owns the object and
// deletes it.
[[maybe_unused]] testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtApp);

constexpr Rgb kBlack = 0x000000;

struct Probe {
    int x, y;
    Rgb colour;
};

// One row of the pixel test. In a turned row a probe expects what lies opposite it through the
// centre: (160, 120) shows what stood at (479, 359), so the top of camera 1 gives way to the
// bottom of camera 2.
struct Case {
    const char* name;
    int frameWidth, frameHeight;
    bool twoCameras;
    int32_t mode;
    bool turned;
    std::vector<Probe> probes;  // window of 640 × 480
};

// Points well inside each coloured area, away from the edges the scaler blends.
const Case kCases[] = {
    {"both cameras",
     1280,
     480,
     true,
     mode_both,
     false,
     {{160, 120, kCam1Top}, {160, 360, kCam1Bottom}, {480, 120, kCam2Top}, {480, 360, kCam2Bottom}}},
    {"both cameras turned",
     1280,
     480,
     true,
     mode_both,
     true,
     {{160, 120, kCam2Bottom}, {160, 360, kCam2Top}, {480, 120, kCam1Bottom}, {480, 360, kCam1Top}}},
    {"channel 1",
     1280,
     480,
     true,
     mode_channel1,
     false,
     {{100, 120, kCam1Top}, {540, 120, kCam1Top}, {100, 360, kCam1Bottom}, {540, 360, kCam1Bottom}}},
    {"channel 1 turned", 1280, 480, true, mode_channel1, true, {{100, 120, kCam1Bottom}, {540, 360, kCam1Top}}},
    {"channel 2",
     1280,
     480,
     true,
     mode_channel2,
     false,
     {{100, 120, kCam2Top}, {540, 120, kCam2Top}, {100, 360, kCam2Bottom}, {540, 360, kCam2Bottom}}},
    {"channel 2 turned", 1280, 480, true, mode_channel2, true, {{100, 120, kCam2Bottom}, {540, 360, kCam2Top}}},
    // 16:9 letterboxed into 640 × 360 with 60-pixel bars.
    {"720p letterboxed",
     1280,
     720,
     false,
     mode_both,
     false,
     {{320, 30, kBlack}, {320, 150, kCam1Top}, {320, 330, kCam1Bottom}, {320, 450, kBlack}}},
    {"720p letterboxed turned",
     1280,
     720,
     false,
     mode_both,
     true,
     {{320, 30, kBlack}, {320, 150, kCam1Bottom}, {320, 330, kCam1Top}, {320, 450, kBlack}}},
    {"640x480 fills the window",
     640,
     480,
     false,
     mode_both,
     false,
     {{10, 10, kCam1Top}, {630, 230, kCam1Top}, {10, 250, kCam1Bottom}, {630, 470, kCam1Bottom}}},
    {"640x480 turned", 640, 480, false, mode_both, true, {{10, 10, kCam1Bottom}, {630, 470, kCam1Top}}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Drops the alpha byte, which the expected colours do not carry.
Rgb PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class VideoInQtWindow : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        m_window.resize(640, 480);
        m_window.show();
        QApplication::processEvents();
        ASSERT_TRUE(m_video.Attach(&m_window));
    }

    _frame_t Frame(const std::vector<uint8_t>& bytes)
    {
        _frame_t f{};
        // The frame borrows the caller's bytes, so the vector must outlive it; the cast is there
        // for the non-const field.
        f.fdata = const_cast<uint8_t*>(bytes.data());
        f.fsize = int32_t(bytes.size());
        f.ftype = ft_mjpeg;
        return f;
    }

    VideoChannelOwner m_owner;
    platform::qt::QtVideoWindow m_window;
    // Declared last and so destroyed first, while the owner and the window it was given still
    // exist.
    CVideoCtx m_video{&m_owner};
};

TEST_P(VideoInQtWindow, ShowsTheExpectedPixels)
{
    const Case& c = GetParam();
    m_owner.SetChannelMode(c.mode);
    m_owner.SetRotate180(c.turned);
    const std::vector<uint8_t> jpeg = MakeCameraPattern(c.frameWidth, c.frameHeight, c.twoCameras);
    ASSERT_FALSE(jpeg.empty());
    const _frame_t f = Frame(jpeg);
    ASSERT_EQ(m_video.RenderFrame(&f), 0);

    // What the paint handler puts on the screen, not only what it retains.
    const QImage shown = m_window.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(640, 480));
    for (const Probe& p : c.probes)
        EXPECT_TRUE(Near(PixelAt(shown, p.x, p.y), p.colour)) << "at (" << p.x << ", " << p.y << "): " << std::hex
                                                              << PixelAt(shown, p.x, p.y) << " instead of " << p.colour;
}

INSTANTIATE_TEST_SUITE_P(AspectAndMode, VideoInQtWindow, testing::ValuesIn(kCases),
                         [](const auto& info) { return test::RowName(info); });

// TEST_F runs once without a row, so GetParam() is off limits here. 5000 equal bytes are no JPEG:
// RenderFrame answers 1 and the last good picture stays until ForgetFrame and a repaint turn it
// black.
TEST_F(VideoInQtWindow, ForgottenFrameRepaintsBlackAndBadFramesLeaveThePicture)
{
    const std::vector<uint8_t> jpeg = MakeCameraPattern(640, 480, false);
    const _frame_t good = Frame(jpeg);
    ASSERT_EQ(m_video.RenderFrame(&good), 0);
    ASSERT_TRUE(Near(PixelAt(m_window.Picture(), 320, 100), kCam1Top));

    std::vector<uint8_t> noise(5000, 0x5A);
    const _frame_t bad = Frame(noise);
    EXPECT_EQ(m_video.RenderFrame(&bad), 1);
    EXPECT_TRUE(Near(PixelAt(m_window.grab().toImage(), 320, 100), kCam1Top));

    m_video.ForgetFrame();
    EXPECT_TRUE(m_video.Repaint(true));
    const QImage cleared = m_window.grab().toImage();
    for (const Probe& p : std::initializer_list<Probe>{{0, 0, kBlack}, {320, 100, kBlack}, {639, 479, kBlack}})
        EXPECT_EQ(PixelAt(cleared, p.x, p.y), p.colour);
}

TEST_F(VideoInQtWindow, ResizedToNothingShowsNothingAndRecovers)
{
    const std::vector<uint8_t> jpeg = MakeCameraPattern(640, 480, false);
    const _frame_t f = Frame(jpeg);
    m_window.resize(0, 0);
    QApplication::processEvents();
    // With no area to draw into, the frame is refused with 1; the same bytes succeed once the
    // window has a size again.
    EXPECT_EQ(m_video.RenderFrame(&f), 1);
    m_window.resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(m_video.RenderFrame(&f), 0);
    EXPECT_TRUE(Near(PixelAt(m_window.grab().toImage(), 320, 400), kCam1Bottom));
}

TEST_F(VideoInQtWindow, FramesFromThePlayerThreadWhileTheWindowPaints)
{
    const std::vector<uint8_t> jpeg = MakeCameraPattern(1280, 480, true);
    std::atomic<int> drawn{0};
    std::thread player([&] {
        for (int i = 0; i < 20; ++i) {
            const _frame_t f = Frame(jpeg);
            drawn += m_video.RenderFrame(&f) == 0;
        }
    });
    // Widgets may be painted only on the GUI thread, so this thread keeps handling events and
    // repainting while the other one delivers frames.
    while (drawn.load() < 20 && player.joinable()) {
        QApplication::processEvents();
        m_window.repaint();
        if (drawn.load() == 20)
            break;
        std::this_thread::yield();
    }
    player.join();
    EXPECT_EQ(drawn.load(), 20);
    // Handles what the last frame may have queued for this thread before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(Near(PixelAt(m_window.grab().toImage(), 480, 360), kCam2Bottom));
}

TEST(VideoChannelOpen, StartsItsIdleThreadAndStopsItOnDestruction)
{
    VideoChannelOwner owner;
    platform::qt::QtVideoWindow window;
    window.resize(320, 240);
    {
        // The inner scope destroys video while the window and the owner it points to still exist.
        CVideoCtx video(&owner);
        EXPECT_TRUE(video.Open(&window, 5, nullptr));
        EXPECT_EQ(video.value, 5);
        EXPECT_TRUE(video.Running());
    }
    CVideoCtx unattached(&owner);
    // Without a window Open refuses and starts no thread.
    EXPECT_FALSE(unattached.Open(nullptr, 0, nullptr));
    EXPECT_FALSE(unattached.Running());
}

}  // namespace
