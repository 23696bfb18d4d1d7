// The bitmap slider: position and pixel mapping, drag and key messages, and
// what it draws.
#include "controls/CBitmapSlider.h"
#include "support/WidgetTestSupport.h"

#include <QMap>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace controls;
using controls::test::PixelRef;

namespace {

// Each part has a colour of its own, so a single pixel tells which bitmap, or which background, is
// visible at that point.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kTrack = RGB(40, 40, 40);
constexpr COLORREF kActive = RGB(0, 120, 255);
constexpr COLORREF kThumb = RGB(230, 230, 230);
constexpr COLORREF kPressed = RGB(255, 200, 0);
constexpr COLORREF kParent = RGB(0, 160, 0);

// Ids start at 1 because 0 stands for "no bitmap" in the slider's setters.
enum : unsigned {
    kChannel = 1,
    kChannelActive = 2,
    kThumbId = 3,
    kThumbPressed = 4,
    kWideThumb = 5,
    kKeyedChannel = 6,
    kKeyedActive = 7,
    kKeyedThumb = 8
};

QImage Solid(int w, int h, COLORREF c)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(c));
    return image;
}

// A track of `c` in rows 4..8 on the key colour.
QImage KeyedTrack(int w, int h, COLORREF c)
{
    QImage image = Solid(w, h, kKey);
    // The painter is a temporary that ends with this statement, so nothing is painting on the
    // image when it is returned. With a height of 13, rows 0..3 and 9..12 keep the key colour.
    QPainter(&image).fillRect(0, 4, w, 5, ToQColor(c));
    return image;
}

// A thumb with key-coloured corners.
QImage KeyedThumb(int w, int h, COLORREF c)
{
    QImage image = Solid(w, h, c);
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        image.setPixelColor(p, ToQColor(kKey));
    return image;
}

// Stands in for the program's bitmap resources. An id it does not know yields a null image, which
// the slider must treat as a failed load; the tests use 99 for that.
QImage TestBitmap(unsigned id)
{
    switch (id) {
    case kChannel: return Solid(74, 13, kTrack);
    case kChannelActive: return Solid(74, 13, kActive);
    case kThumbId: return Solid(13, 13, kThumb);
    case kThumbPressed: return Solid(13, 13, kPressed);
    case kWideThumb: return Solid(74, 13, kThumb);
    case kKeyedChannel: return KeyedTrack(74, 13, kTrack);
    case kKeyedActive: return KeyedTrack(74, 13, kActive);
    case kKeyedThumb: return KeyedThumb(13, 13, kThumb);
    default: return {};
    }
}

// Puts a slider on a green parent and collects the messages it posts. A test calls MakeVolumeBar()
// first, then Show() if it needs input or pixels, and reads the outcome through Arrived() and
// Shot().
class BitmapSliderTest : public testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(200, 40);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, ToQColor(kParent));
        parent.setPalette(pal);
        // 1090 is the control id, which Arrived() expects in the wParam of each message. The
        // parent owns the slider and deletes it.
        slider = new CBitmapSlider(&parent, 1090);
        slider->move(10, 10);
        // Has to be set before the bitmap setters run, since they turn ids into images through it.
        slider->SetBitmapLoader(&TestBitmap);
        slider->SetOwner(&owner, [this](const ControlMessage& m) {
            messages.push_back(m);
            return intptr_t{0};
        });
    }

    // The volume bar's shape: 74-pixel channel, 13-pixel thumb, range 0..10.
    void MakeVolumeBar(bool transparentChannel = false)
    {
        // Both variants have the same 74 by 13 size, so the position arithmetic does not depend on
        // which one a test picks. In the keyed bitmaps the pixel at (0, 0) has the key colour.
        if (transparentChannel)
            ASSERT_TRUE(slider->SetChannelBitmaps(kKeyedChannel, kKeyedActive, true, kKeyFromPixel, 0, 0));
        else
            ASSERT_TRUE(slider->SetChannelBitmaps(kChannel, kChannelActive, false, 0, 0, 0));
        // A failing ASSERT leaves this helper alone, and the calling test carries on; the first
        // failure in the log is then the one to look at.
        ASSERT_TRUE(slider->SetThumbBitmaps(kThumbId, kThumbPressed, false, 0, 0, 0));
        slider->SetRange(0, 10);
        // A page of 25 exceeds the whole range of 10, so a page key runs straight into an end.
        slider->SetPageSize(25);
    }

    void Show() { ASSERT_TRUE(test::ShowAndWait(parent)); }

    // Posted messages that have arrived, as (message, position).
    std::vector<std::pair<uint32_t, intptr_t>> Arrived()
    {
        // Serves the queue first, then hands out the messages and clears the list, so each call
        // reports just what came since the one before. Calling it and dropping the result discards
        // earlier messages.
        test::ProcessPosted();
        std::vector<std::pair<uint32_t, intptr_t>> out;
        for (const ControlMessage& m : messages) {
            EXPECT_EQ(m.wParam, 1090u) << "wParam is the control id";
            out.emplace_back(m.msg, m.lParam);
        }
        messages.clear();
        return out;
    }

    // Captures the slider by itself. Tests that look at what shows through keyed parts grab the
    // parent instead and cut out the slider's area.
    QImage Shot() { return slider->grab().toImage(); }

    // Members are destroyed in reverse order, so `messages` and `owner` are gone before the parent
    // deletes the slider.
    QWidget parent;
    QObject owner;
    CBitmapSlider* slider = nullptr;
    std::vector<ControlMessage> messages;
};

using Msgs = std::vector<std::pair<uint32_t, intptr_t>>;

}  // namespace

// --- mapping -----------------------------------------------------------------

TEST_F(BitmapSliderTest, PositionsAndPixelsMapAcrossTheThumbsTravel)
{
    // The thumb's centre travels 74 - 13 = 61 pixels, starting at 6. Position 5 gives 6 + 5 * 61 /
    // 10 = 36.5, cut to 36; position 9 gives 60.9, cut to 60.
    MakeVolumeBar();
    EXPECT_EQ(slider->size(), QSize(74, 13)) << "the control takes the channel's size";
    struct Case {
        int pos, pixel;
    };
    for (const Case c : {Case{0, 6}, Case{10, 67}, Case{5, 36}, Case{1, 12}, Case{9, 60}})
        EXPECT_EQ(slider->PosToPixel(c.pos), c.pixel) << c.pos;
    struct Back {
        int pixel, pos;
    };
    // The way back is cut as well: pixel 36 gives (36 - 6) * 10 / 61 = 4.9, so 4. Position 5 thus
    // maps to pixel 36 but does not come back as 5, and code must not rely on a round trip.
    for (const Back b : {Back{6, 0}, Back{67, 10}, Back{36, 4}, Back{12, 0}, Back{13, 1}, Back{0, 0}})
        EXPECT_EQ(slider->PixelToPos(b.pixel), b.pos) << b.pixel;

    slider->SetRange(-50, 50);
    EXPECT_EQ(slider->PosToPixel(-50), 6);
    EXPECT_EQ(slider->PosToPixel(0), 36);
    // -50 + 4 * 100 / 61 is -43.4, which becomes -43. Cutting the quotient to 6 before adding the
    // minimum would give -44, so the order of adding and truncating matters.
    EXPECT_EQ(slider->PixelToPos(10), -43) << "truncated toward zero";
}

TEST_F(BitmapSliderTest, SetPosClampsToMaxThenMin)
{
    MakeVolumeBar();
    // The return value is the thumb's centre pixel for the clamped position, not the position: 99
    // becomes 10, and 10 lies at pixel 67.
    EXPECT_EQ(slider->SetPos(99), 67);
    EXPECT_EQ(slider->GetPos(), 10);
    slider->SetPos(-3);
    EXPECT_EQ(slider->GetPos(), 0);
    // Clamping to the maximum comes first: 7 drops to 5, then rises to the minimum 10. In the
    // other order the result would be 5.
    slider->SetRange(10, 5);  // min above max: every value gives min
    for (int v : {-100, 0, 7, 10, 100}) {
        slider->SetPos(v);
        EXPECT_EQ(slider->GetPos(), 10) << v;
    }
    // Answers the page size that was set before, here the one from MakeVolumeBar().
    EXPECT_EQ(slider->SetPageSize(7), 25);
}

TEST_F(BitmapSliderTest, AnEmptyRangeAndAFullWidthThumbAreSafe)
{
    MakeVolumeBar();
    // A range of one value has a span of 0, which must not reach the division in the pixel
    // mapping. Each pixel tested maps to that one value.
    slider->SetRange(5, 5);
    slider->SetPos(5);
    EXPECT_EQ(slider->PosToPixel(5), 6);
    EXPECT_EQ(slider->PixelToPos(50), 5);
    Show();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(50, 6));
    // The click changes no position, so there is no moving message, yet the release still reports
    // where the slider stands.
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVED, 5}}));

    slider->SetRange(0, 10);
    // The thumb is now as wide as the channel, so its travel is 74 - 74 = 0 pixels: the centre
    // stays at 37 and a pixel maps back to the minimum. The drag below still ends with one report,
    // of the unchanged position 5.
    ASSERT_TRUE(slider->SetThumbBitmaps(kWideThumb, 0, false, 0, 0, 0));
    EXPECT_EQ(slider->PosToPixel(10), 37);
    EXPECT_EQ(slider->PixelToPos(70), 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(60, 6));
    QTest::mouseMove(slider, QPoint(70, 6));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(70, 6));
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVED, 5}})) << "the thumb cannot move";
}

// --- mouse -------------------------------------------------------------------

TEST_F(BitmapSliderTest, APressAwayFromTheThumbJumpsThereAndReleaseReportsIt)
{
    MakeVolumeBar();
    Show();
    // At position 0 the thumb covers pixels 0..12, so 50 is beside it. The jump goes to (50 - 6) *
    // 10 / 61 = 7.2, cut to 7.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(50, 6));
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetPos(), 7);
    EXPECT_TRUE(messages.empty()) << "posted, not sent: nothing before the owner's loop runs";
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVING, 7}})) << "posted at once, queued for the owner";
    QTest::mouseMove(slider, QPoint(66, 6));
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVING, 9}}));
    QTest::mouseMove(slider, QPoint(200, 6));  // past the end: clamped to the last pixel
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(200, 6));
    EXPECT_FALSE(slider->IsDragging());
    // The move to the end and the release give one message each; the release repeats the final
    // position under its own code, so an owner can act on that one alone.
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVING, 10}, {WM_SLIDER_MOVED, 10}}));
}

TEST_F(BitmapSliderTest, DraggingTheThumbKeepsTheGrabPointAndSmallMovesPostNothing)
{
    MakeVolumeBar();
    slider->SetPos(5);  // thumb centre at 36
    Show();
    // Mapping the thumb's own centre back would give 4 instead of 5, so a press on the thumb has
    // to leave the position untouched and just remember the 4 pixels.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(40, 6));  // 4 right of the centre
    EXPECT_EQ(Arrived(), Msgs{}) << "a press on the thumb does not move it";
    QTest::mouseMove(slider, QPoint(42, 6));  // two pixels: less than one step (6.1)
    EXPECT_EQ(Arrived(), Msgs{});
    EXPECT_EQ(slider->GetPos(), 5);
    // 47 - 4 = 43, and (43 - 6) * 10 / 61 = 6.07, so 6. Without the remembered offset the thumb
    // would jump under the pointer.
    QTest::mouseMove(slider, QPoint(47, 6));  // centre at 43: position 6
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVING, 6}}));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(47, 6));
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVED, 6}}));
    QTest::mouseMove(slider, QPoint(10, 6));  // no button: not a drag
    EXPECT_EQ(Arrived(), Msgs{});
}

TEST_F(BitmapSliderTest, DisablingEndsADragAndADisabledSliderIgnoresInput)
{
    MakeVolumeBar();
    Show();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(50, 6));
    // Drops the moving message of the press, so the check at the end covers just what follows the
    // disabling.
    Arrived();
    // Ends the drag without a moved message, and the position reached by then, 7, stays. An owner
    // that waits for the final report gets none in this case.
    slider->Enable(false);
    EXPECT_FALSE(slider->IsDragging());
    QTest::mouseMove(slider, QPoint(20, 6));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(20, 6));
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(10, 6));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(Arrived(), Msgs{});
    EXPECT_EQ(slider->GetPos(), 7);
}

// --- keys --------------------------------------------------------------------

TEST_F(BitmapSliderTest, KeysMoveByLinePageAndToTheEnds)
{
    MakeVolumeBar();
    Show();
    slider->setFocus();
    struct Case {
        Qt::Key key;
        int from, to;
    };
    // Right and Down add 1, Left and Up take 1 away. Page Up from 5 would reach -20 and is clamped
    // to 0.
    const Case cases[] = {
        {Qt::Key_PageUp, 5, 0},  {Qt::Key_PageDown, 5, 10}, {Qt::Key_End, 3, 10}, {Qt::Key_Home, 3, 0},
        {Qt::Key_Right, 3, 4},   {Qt::Key_Down, 3, 4},      {Qt::Key_Left, 3, 2}, {Qt::Key_Up, 3, 2},
        {Qt::Key_Right, 10, 10}, {Qt::Key_Left, 0, 0},
    };
    for (const Case& c : cases) {
        slider->SetPos(c.from);
        QTest::keyClick(slider, c.key);
        // A key gives one moved message and no moving message, even when the slider already stands
        // at the end. SetPos() in the line before posts nothing, or a second message would show up
        // here.
        EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVED, c.to}})) << QTest::toString(c.key) << " from " << c.from;
    }
    slider->SetPos(4);
    QTest::keyClick(slider, Qt::Key_A);
    EXPECT_EQ(Arrived(), Msgs{}) << "other keys change nothing";
    EXPECT_EQ(slider->GetPos(), 4);
}

// --- drawing -------------------------------------------------------------------

TEST_F(BitmapSliderTest, OpaqueChannelShowsActivePartLeftOfTheThumb)
{
    MakeVolumeBar();
    slider->SetPos(5);  // thumb 30..42
    Show();
    // The centre is at 36 and the thumb reaches 6 pixels to either side. The probes sit on both
    // sides of each border, 29/30 and 42/43, so a shift by one pixel fails.
    const QImage shot = Shot();
    EXPECT_EQ(PixelRef(shot, 0, 6), kActive);
    EXPECT_EQ(PixelRef(shot, 29, 6), kActive);
    EXPECT_EQ(PixelRef(shot, 30, 6), kThumb);
    EXPECT_EQ(PixelRef(shot, 42, 12), kThumb);
    EXPECT_EQ(PixelRef(shot, 43, 6), kTrack);
    EXPECT_EQ(PixelRef(shot, 73, 0), kTrack);

    // Pressing at the centre does not move the thumb, so the same pixel can be compared before and
    // after the release.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(36, 6));
    EXPECT_EQ(PixelRef(Shot(), 36, 6), kPressed) << "the pressed thumb while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(36, 6));
    EXPECT_EQ(PixelRef(Shot(), 36, 6), kThumb);
}

TEST_F(BitmapSliderTest, KeyedPartsShowWhatIsBehindThem)
{
    MakeVolumeBar(true);
    ASSERT_TRUE(slider->SetThumbBitmaps(kKeyedThumb, 0, true, kKeyFromPixel, 0, 0));
    slider->SetPos(10);  // thumb 61..73
    Show();
    // Grabs the parent, because the green that should show through the key colour is painted by it
    // and not by the slider.
    QImage shot = parent.grab().toImage().copy(slider->geometry());
    EXPECT_EQ(PixelRef(shot, 5, 0), kParent) << "key rows of the channel";
    EXPECT_EQ(PixelRef(shot, 5, 6), kActive);
    EXPECT_EQ(PixelRef(shot, 61, 6), kThumb);
    // Both layers have the key colour at this point, so the parent is visible through thumb and
    // channel; one pixel to the right the thumb is solid again.
    EXPECT_EQ(PixelRef(shot, 61, 0), kParent) << "the thumb's keyed corner over a keyed channel row";
    EXPECT_EQ(PixelRef(shot, 62, 0), kThumb);

    // Moving the thumb leaves no trace of it behind.
    slider->SetPos(0);
    // Column 65 was under the old thumb and now lies in the free part of the channel. Row 0 must
    // show the parent again and row 6 the plain track, which requires the background to be
    // repainted before the keyed parts.
    shot = parent.grab().toImage().copy(slider->geometry());
    EXPECT_EQ(PixelRef(shot, 65, 0), kParent);
    EXPECT_EQ(PixelRef(shot, 65, 6), kTrack) << "no old active part where the thumb was";
    EXPECT_EQ(PixelRef(shot, 6, 6), kThumb);
}

TEST_F(BitmapSliderTest, BitmapsStretchToTheSizeTheWidgetActuallyHas)
{
    MakeVolumeBar();
    // Set after the bitmaps, because loading the channel gives the control the bitmap's size and
    // would undo this width.
    slider->setGeometry(10, 10, 148, 13);  // a layout widens the bar
    slider->SetPos(10);
    Show();
    // The thumb keeps its 13 pixels, so the travel is 148 - 13 = 135 and the last centre 6 + 135 =
    // 141.
    EXPECT_EQ(slider->PosToPixel(10), 148 - 7) << "the mapping follows the width";
    const QImage shot = Shot();
    ASSERT_EQ(shot.width(), 148);
    // Column 100 lies beyond the 74 pixels of the bitmap, so it has the active colour just when
    // the bitmap is stretched.
    EXPECT_EQ(PixelRef(shot, 100, 6), kActive);
    EXPECT_EQ(PixelRef(shot, 147, 6), kThumb);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(74, 6));
    // (74 - 6) * 10 / 135 = 5.03, so position 5. The thumb stood at the far end, which makes the
    // click a jump with a moving message first.
    EXPECT_EQ(Arrived(), (Msgs{{WM_SLIDER_MOVING, 5}, {WM_SLIDER_MOVED, 5}}));
}

TEST_F(BitmapSliderTest, AFailedLoadLeavesNothingOfTheOldChannel)
{
    MakeVolumeBar();
    Show();
    EXPECT_FALSE(slider->SetChannelBitmaps(99, 0, false, 0, 0, 0));
    // The channel itself loads here and the active part fails. The call as a whole counts as
    // failed and keeps neither image, so the parent shows at a pixel well away from the thumb.
    EXPECT_FALSE(slider->SetChannelBitmaps(kChannel, 99, false, 0, 0, 0));
    const QImage shot = parent.grab().toImage().copy(slider->geometry());
    EXPECT_EQ(PixelRef(shot, 50, 6), kParent);
    // Id 0 asks for no bitmap and succeeds, in contrast to an id that cannot be loaded.
    EXPECT_TRUE(slider->SetChannelBitmaps(0, 0, false, 0, 0, 0));
    EXPECT_TRUE(slider->SetThumbBitmaps(0, 0, false, 0, 0, 0));
}

TEST_F(BitmapSliderTest, FocusFrameIsDrawnOnlyWhenAskedFor)
{
    MakeVolumeBar();
    // Moves the thumb to the far end, so that pixel (0, 0) belongs to the active channel and
    // differs from it just by the focus frame.
    slider->SetPos(10);
    Show();
    slider->setFocus();
    // Serves the event loop briefly, so pending focus and paint events are handled before the
    // picture is taken.
    QTest::qWait(1);
    EXPECT_NE(PixelRef(Shot(), 0, 0), kActive) << "focus frame on by default";
    slider->SetDrawFocusRect(false, true);
    EXPECT_EQ(PixelRef(Shot(), 0, 0), kActive);
}
