// The skin button: its strip from the user's file or the built-in bitmap, and
// the frame it shows for each state under real mouse events.
#include "controls/CVxSkinButton.h"
#include "controls/SkinBitmaps.h"
#include "controls/base/ColorRef.h"
#include "support/WidgetTestSupport.h"
#include "support/WorkingFolder.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::PixelRef;

namespace {

// One flat colour per frame, so that a pixel tells which frame is shown.
constexpr COLORREF kFrameColours[4] = {RGB(10, 10, 10), RGB(0, 200, 0), RGB(0, 0, 220), RGB(90, 90, 90)};

// Frame i starts at x = i * fw, so 30 x 20 frames make a strip of 120 x 20 with frame 2 at x = 60.
QImage FourFrameStrip(int fw, int fh)
{
    QImage strip(4 * fw, fh, QImage::Format_RGB32);
    QPainter p(&strip);
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * fw, 0, fw, fh, ToQColor(kFrameColours[i]));
    return strip;
}

// A shown window holding one button skinned with "UI/Play.bmp" (30 x 20 frames).
class SkinButtonFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist before SetSkin below, which takes the strip and the button's size
        // from it.
        ASSERT_TRUE(m_folder.SaveSkinFile(QStringLiteral("Play.bmp"), FourFrameStrip(30, 20)));
        m_window.resize(120, 80);
        m_button = new CVxSkinButton(&m_window);
        m_button->move(40, 30);
        m_button->SetSkin(153);
        ASSERT_TRUE(test::ShowAndWait(m_window));
        // Qt drops a move to where the cursor already is: start from a known spot off the button.
        QTest::mouseMove(&m_window, QPoint(1, 1));
        QTest::mouseMove(&m_window, QPoint(5, 5));
        ASSERT_FALSE(m_button->IsHover());
    }

    // Which frame the button shows on screen, -1 for none of them.
    int ShownFrame()
    {
        // The point is the middle of a 30 x 20 frame. The grab draws the button's present state,
        // so no posted repaint has to be waited for.
        const COLORREF c = PixelRef(m_button->grab().toImage(), 15, 10);
        for (int i = 0; i < 4; ++i)
            if (c == kFrameColours[i])
                return i;
        return -1;
    }
    // The position is relative to the button, while Away uses window coordinates, where (5, 5)
    // lies outside the button at (40, 30).
    void Over() { QTest::mouseMove(m_button, QPoint(15, 10)); }
    void Away() { QTest::mouseMove(&m_window, QPoint(5, 5)); }

    test::WorkingFolder m_folder;
    QWidget m_window;
    CVxSkinButton* m_button = nullptr;
};

}  // namespace

// ---- strips -----------------------------------------------------------------

TEST_F(SkinButtonFixture, UserStripSetsTheFrameAndTheButtonSize)
{
    int w = 0, h = 0;
    m_button->GetFrameSize(&w, &h);
    EXPECT_EQ(QSize(w, h), QSize(30, 20));
    EXPECT_EQ(m_button->size(), QSize(30, 20));
    EXPECT_EQ(m_button->pos(), QPoint(40, 30)) << "resized in place";
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
}

TEST(SkinButton, BuiltInAndMissingStrips)
{
    struct Case {
        unsigned id;
        QSize frame;
    };
    // The first two ids have built-in strips with different frame sizes. The last one expects an
    // empty frame, so the button shrinks from 70 x 70 to nothing.
    for (const Case& c : {Case{149, {45, 24}}, Case{155, {26, 18}}, Case{4242, {0, 0}}}) {
        CVxSkinButton button;
        button.resize(70, 70);
        button.SetSkin(c.id);
        int w = -1, h = -1;
        button.GetFrameSize(&w, &h);
        EXPECT_EQ(QSize(w, h), c.frame) << c.id;
        EXPECT_EQ(button.size(), c.frame) << c.id;
    }
    // Frame 2 of the built-in stop strip is what the pressed button shows.
    CVxSkinButton stop;
    stop.SetSkin(149);
    // This gives the pressed look without any mouse event, so cursor and hover play no part.
    stop.setDown(true);
    const QImage strip = LoadSkinBitmap(149);
    // Frame 2 of 45 pixel wide frames starts at x = 90. Both images are brought to one format, so
    // that only their pixels decide the comparison.
    EXPECT_EQ(stop.grab().toImage().convertToFormat(QImage::Format_RGB32),
              strip.copy(90, 0, 45, 24).convertToFormat(QImage::Format_RGB32));
}

// ---- states under the mouse -------------------------------------------------

TEST_F(SkinButtonFixture, HoverFollowsEnterAndLeave)
{
    Over();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
    Away();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
    Over();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
}

TEST_F(SkinButtonFixture, PressedTracksTheCursorLeavingAndReturning)
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    Over();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kPressed);
    EXPECT_TRUE(m_button->IsPressed());
    EXPECT_FALSE(m_button->IsHover()) << "the press ends the hover";

    // The button is 30 wide, so x = 60 is outside, but Qt keeps sending moves to the widget on
    // which the mouse button was pressed. The frame then follows the cursor: normal outside,
    // pressed again inside.
    QTest::mouseMove(m_button, QPoint(60, 10));  // off the button, still held
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
    QTest::mouseMove(m_button, QPoint(10, 5));  // back
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kPressed);
    QTest::mouseMove(m_button, QPoint(-5, 5));
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);

    // A Qt button emits clicked only when the release happens over it, yet the press must end here
    // as well.
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(-5, 5));
    EXPECT_EQ(clicks.count(), 0) << "released off the button";
    EXPECT_FALSE(m_button->IsPressed());

    // A full click after the abandoned one shows that no state was left behind.
    Over();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal) << "hover returns with the next move";
    // The cursor moves by one pixel because a move to the same place would be dropped and the
    // hover would not return.
    QTest::mouseMove(m_button, QPoint(16, 10));
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
}

TEST_F(SkinButtonFixture, LosingFocusEndsThePress)
{
    m_window.setFocus();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    ASSERT_TRUE(m_button->IsPressed());
    QWidget other(&m_window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    // The focus moves while the mouse button is still held, so the press has to end without a
    // release.
    other.setFocus();
    EXPECT_FALSE(m_button->IsPressed());
    // The cursor still lies over the button, so the test leaves open whether the normal or the
    // hover frame follows.
    EXPECT_NE(ShownFrame(), CVxSkinButton::kPressed);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(15, 10));  // QTest remembers held buttons
}

TEST_F(SkinButtonFixture, ManualHighlightIgnoresTheMouse)
{
    m_button->SetManualHighlight(true);
    Over();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
    // In manual mode the frame depends on this call alone; entering, leaving and clicking below do
    // not change it.
    m_button->SetHighlight(true);
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
    Away();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
    Over();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover) << "a click keeps the forced frame";
    m_button->SetHighlight(false);
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
}

TEST_F(SkinButtonFixture, ForcedHighlightSurvivesLeaveWithoutManualMode)
{
    // Manual mode is off here, yet the forced highlight must outlast the leave that would normally
    // end a hover.
    m_button->SetHighlight(true);
    Over();
    Away();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover);
    m_button->SetHighlight(false);
    // The cursor was away when the highlight was cleared, so this is a real enter and must bring
    // the hover frame back.
    Over();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kHover) << "the mouse drives it again";
    Away();
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kNormal);
}

TEST_F(SkinButtonFixture, DisabledShowsItsFrameWhateverTheMouseDoes)
{
    m_button->setEnabled(false);
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kDisabled);
    Over();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kDisabled);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(15, 10));
    // The disabled frame wins over a forced highlight as well as over hover and press.
    m_button->SetHighlight(true);
    EXPECT_EQ(ShownFrame(), CVxSkinButton::kDisabled);
}

// ---- text -------------------------------------------------------------------

TEST_F(SkinButtonFixture, PressedTextMovesDownRight)
{
    m_button->setText(QStringLiteral("I"));
    // This is the frame's own size, so the grabbed image holds one frame with the letter on it.
    m_button->resize(30, 20);
    // Scans column by column from the left and returns the topmost ink pixel of the first column
    // that has any. Skipping the fills of frames 0 and 2 lets the same scan serve the normal and
    // the pressed button.
    auto inkLeft = [this] {
        const QImage image = m_button->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const COLORREF c = PixelRef(image, x, y);
                if (c != kFrameColours[0] && c != kFrameColours[2])
                    return QPoint(x, y);
            }
        return QPoint(-1, -1);
    };
    const QPoint normal = inkLeft();
    m_button->setDown(true);
    const QPoint pressed = inkLeft();
    // Rules out (-1, -1), the answer when no ink is found.
    ASSERT_NE(normal.x(), -1);
    // The same letter is drawn in both states, so the difference is the shift itself: 2 to the
    // right and 1 down.
    EXPECT_EQ(pressed - normal, QPoint(2, 1));
}
