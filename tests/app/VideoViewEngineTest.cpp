// The video view as the engine's video window: a recording on a zrcam card,
// opened through the flat functions, draws into the view; the view's paint
// shows that picture and never has the engine draw again.
// The card's headers come before Qt's, whose "slots" keyword would hit a
// member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"
#include "support/TestCard.h"

#include "app/views/CColorCStatic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>

#include "VideoViewSupport.h"
#include "platform/OwnerMessages.h"
#include "platform/qt/QtOsdCanvas.h"
#include "playback/ZR.h"
#include "support/AppTestSupport.h"

using namespace app;

namespace {

using apptest::ServeUntil;
using apptest::WriteSlot;

// A view that counts what the engine draws into it.
class CountingView : public CColorCStatic {
public:
    using CColorCStatic::CColorCStatic;
    bool Present(const platform::Surface& s, const platform::Rect& src, const platform::Rect& dest,
                 bool rotate180) override
    {
        ++presents;
        return CColorCStatic::Present(s, src, dest, rotate180);
    }
    std::atomic<int> presents{0};
};

// Serves the event loop for `ms` milliseconds.
void Serve(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Blank(const QImage& image, QPoint at) { return (image.pixel(at) & 0xFFFFFF) == 0; }

class VideoViewEngine : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        zrcam::RecordingPlan plan;
        plan.width = 1280;
        plan.height = 480;
        plan.twoCameras = true;
        plan.seconds = 1;
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), 1), layout), 0);

        m_main.resize(700, 520);
        m_view.setParent(&m_main);
        m_view.setGeometry(10, 10, 640, 480);
        m_view.SetOwner(&m_viewOwner);
        m_view.SetBkColor(Qt::black);
        m_second.setParent(&m_main);
        m_second.hide();
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));

        // The engine set up and the first recording loaded as the main window does it.
        m_ctrl = ZR_CreateCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        ZR_SetOwner(m_ctrl, &m_engineOwner);
        ZR_SetVideoWindows(m_ctrl, &m_view, &m_second);
        m_player = ZR_CreatePlayer(m_ctrl);
        ASSERT_NE(m_player, nullptr);
        ASSERT_EQ(ZR_OpenSource(m_ctrl, ("car2://" + std::to_string(m_card.Number())).c_str()), 1);
        ZR_SetSourceType(m_player, 2);
        const std::string drive = std::string(1, m_card.Letter()) + ":";
        ASSERT_EQ(ZR_OpenCard(drive.c_str(), u""), 0);
        ASSERT_EQ(ZR_LoadFileList(m_player, nullptr), 1);
        ASSERT_EQ(ZR_OpenListItem(m_player, 0), 0);
    }

    void TearDown() override
    {
        if (m_player) {
            ZR_Stop(m_player);
            ZR_Close(m_player);
            ZR_DestroyPlayer(m_player);
        }
        if (m_ctrl) {
            ZR_CloseSource(m_ctrl);
            ZR_CloseCard();
            ZR_DestroyCtrl(m_ctrl);
        }
        QApplication::processEvents();
    }

    // Waits until the engine's picture of the first frame is in the view and
    // every paint it asked for has been served.
    void WaitForThePicture()
    {
        ASSERT_TRUE(ServeUntil([&] { return !Blank(m_view.Picture(), Centre()); })) << "the first frame is drawn";
        Serve(100);
    }

    QPoint Centre() const { return m_view.rect().center(); }

    testsupport::TestCard m_card;
    QWidget m_main;
    CountingView m_view;
    CColorCStatic m_second;
    videoview_test::RecordingViewOwner m_viewOwner;
    zrtest::RecordingOwnerSink m_engineOwner;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
};

}  // namespace

TEST_F(VideoViewEngine, PaintShowsTheLastPictureAndDrawsNothing)
{
    WaitForThePicture();
    const QImage drawn = m_view.Picture();
    const int presents = m_view.presents.load();
    ASSERT_GE(presents, 1);

    // Paints asked for by the system: each shows the kept picture.
    for (int i = 0; i < 5; ++i) {
        m_view.repaint();
        m_main.update();
        Serve(20);
    }
    const QImage shown = m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    videoview_test::SaveShot(shown, "VideoViewPicture.png");
    EXPECT_EQ(shown, drawn.convertToFormat(QImage::Format_RGB32)) << "the paint shows the engine's picture";
    EXPECT_EQ(m_view.presents.load(), presents) << "no paint has the engine draw";
}

TEST_F(VideoViewEngine, NewSizeHasTheLastFrameDrawnOnceToFit)
{
    WaitForThePicture();
    const int presents = m_view.presents.load();
    m_view.setGeometry(10, 10, 400, 300);
    Serve(200);
    EXPECT_EQ(m_view.presents.load(), presents + 1) << "one drawing for the new size, no loop";
    EXPECT_FALSE(Blank(m_view.grab().toImage(), m_view.rect().center()));
}

TEST_F(VideoViewEngine, FullScreenShowsThePictureAndBack)
{
    WaitForThePicture();
    QTest::mouseDClick(&m_view, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(m_view.IsShownFullScreen());
    Serve(200);
    const QImage full = m_view.grab().toImage();
    EXPECT_EQ(full.size(), m_view.screen()->size());
    EXPECT_FALSE(Blank(full, m_view.rect().center())) << "the paused picture fills the screen";
    videoview_test::SaveShot(full, "VideoViewFullScreen.png");

    QTest::keyClick(m_view.windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(m_view.IsShownFullScreen());
    Serve(200);
    EXPECT_EQ(m_view.size(), QSize(640, 480));
    EXPECT_FALSE(Blank(m_view.grab().toImage(), Centre()));
}

TEST_F(VideoViewEngine, ViewWithoutAnOwnerShowsItsBackgroundOnly)
{
    WaitForThePicture();
    CColorCStatic plain(&m_main);
    plain.setGeometry(0, 0, 64, 48);
    plain.SetBkColor(QColor(0, 0, 255));
    plain.show();
    const QImage shown = plain.grab().toImage();
    EXPECT_EQ(shown.pixel(32, 24) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0u) << "outlined with the default pen";
}
