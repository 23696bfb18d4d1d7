// The drawing and input rules the controls' arithmetic relies on.
#include "controls/base/ColorRef.h"
#include "controls/base/FontSubstitutes.h"
#include "controls/base/OwnerLink.h"
#include "controls/base/ScreenSurface.h"
#include "controls/base/ScrollClamp.h"
#include "controls/base/SysColors.h"
#include "controls/base/WinDraw.h"
#include "controls/base/WinInputWidget.h"
#include "support/WidgetTestSupport.h"

#include <QFontInfo>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controls;
using controls::test::PixelRef;

namespace {

// Starts opaque black, so a pixel that no drawing call touched reads back as COLORREF 0. The tests
// below use that as their sign for "not painted", and so draw in colours other than black.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Counts exact matches, each true comparison adding 1. A total catches stray pixels anywhere in
// the image, which probing single points would miss; a blended edge pixel would not count as `c`.
int CountColour(const QImage& image, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += PixelRef(image, x, y) == c;
    return n;
}

}  // namespace

// --- colours ---------------------------------------------------------------

TEST(ColorRef, RedIsTheLowByte)
{
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    // Red sits in bits 0..7, green in 8..15 and blue in 16..23, so the hex literal reads back to
    // front: 0x12, 0x34, 0x56 become 0x563412. Writing a COLORREF literal in the order of an HTML
    // colour swaps red and blue.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromQColor(QColor(0x27, 0x51, 0x65)), 0x655127u);
    EXPECT_EQ(FromQRgb(qRgb(1, 2, 3)), RGB(1, 2, 3));
    // The top byte is not a colour channel.
    EXPECT_EQ(ToQColor(0xFF0000FF), QColor(255, 0, 0));
}

// An override stays in force beyond the call that made it, so a test that sets an entry must call
// ResetSysColors() before it ends, or later tests in the same process see the changed colour.
TEST(SysColors, TestsMayOverrideAnEntry)
{
    const COLORREF before = GetSysColor(COLOR_3DDKSHADOW);
    SetSysColor(COLOR_3DDKSHADOW, 0x123456);
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), 0x123456u);
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), before);
    // An index below or above the known entries answers 0, which is black and not an error value;
    // a caller cannot tell it from a real black entry.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(1000), 0u);
}

// --- rectangles and lines --------------------------------------------------

TEST(WinRect, RightAndBottomEdgesLieOutside)
{
    // The right edge is 2 + 4 = 6 and the bottom edge 3 + 5 = 8, so the last pixel inside is (5,
    // 7) and the width is plainly right minus left.
    const WinRect r = WinRect::FromXywh(2, 3, 4, 5);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_TRUE(r.Contains(5, 7));
    EXPECT_FALSE(r.Contains(6, 7));
    EXPECT_FALSE(r.Contains(5, 8));
    // QRect::right() is left + width - 1, here 5, while WinRect::right is 6. Conversions therefore
    // have to go through width and height; copying the edges across would lose or gain a column
    // and a row.
    EXPECT_EQ(r.ToQRect(), QRect(2, 3, 4, 5));
    EXPECT_EQ(WinRect::FromQRect(QRect(2, 3, 4, 5)).right, 6);
    const platform::Rect engine = r.ToRect();
    EXPECT_EQ(engine, (platform::Rect{2, 3, 6, 8})) << "the engine's rectangle has the same edges";
    EXPECT_EQ(engine.Width(), r.Width());
    EXPECT_EQ(WinRect::FromRect(engine).ToQRect(), r.ToQRect());

    QImage image = Canvas(10, 10);
    {
        // The inner block ends the painter before the pixels are read. The other drawing tests
        // here use the same pattern.
        QPainter p(&image);
        FillRectExact(p, r, 0x00FF00);
    }
    // 4 columns by 5 rows give 20 pixels. The two probes after it lie just past the right and the
    // bottom edge, where a fill one pixel too large would show first.
    EXPECT_EQ(CountColour(image, 0x00FF00), 20);
    EXPECT_EQ(PixelRef(image, 6, 3), 0u);
    EXPECT_EQ(PixelRef(image, 2, 8), 0u);
}

// Checks the rule for both directions, for a vertical and for a diagonal line. Joined segments
// depend on it: the end pixel of one is left for the start of the next, and a closed shape has no
// pixel painted twice.
TEST(WinDraw, LinesLeaveOutTheirEndPixel)
{
    struct Case {
        QPoint from, to;
        // `painted` is the number of pixels expected in the whole image, `lastIn` the final one
        // drawn and `out` the end point that must stay black.
        int painted;
        QPoint first, lastIn, out;
    };
    // The omitted pixel depends on the direction. From x = 1 to 6 columns 1..5 are painted, from 6
    // to 1 columns 6..2, so swapping the end points moves the line by one pixel. The diagonal
    // takes one pixel per step, 4 in all.
    const std::vector<Case> cases = {
        {{1, 1}, {6, 1}, 5, {1, 1}, {5, 1}, {6, 1}},
        {{6, 2}, {1, 2}, 5, {6, 2}, {2, 2}, {1, 2}},
        {{3, 0}, {3, 4}, 4, {3, 0}, {3, 3}, {3, 4}},
        {{0, 0}, {4, 4}, 4, {0, 0}, {3, 3}, {4, 4}},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(8, 8);
        {
            QPainter p(&image);
            DrawLineTo(p, c.from, c.to, 0xFFFFFF);
        }
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y());
        EXPECT_EQ(CountColour(image, 0xFFFFFF), c.painted);
        EXPECT_EQ(PixelRef(image, c.first.x(), c.first.y()), 0xFFFFFFu);
        EXPECT_EQ(PixelRef(image, c.lastIn.x(), c.lastIn.y()), 0xFFFFFFu);
        EXPECT_EQ(PixelRef(image, c.out.x(), c.out.y()), 0u);
    }
    // With equal end points the start is also the excluded end, so nothing is painted. A single
    // dot needs another call or an end point one pixel further on.
    QImage image = Canvas(4, 4);
    {
        QPainter p(&image);
        DrawLineTo(p, {2, 2}, {2, 2}, 0xFFFFFF);
    }
    EXPECT_EQ(CountColour(image, 0xFFFFFF), 0);
}

TEST(WinDraw, RectangleOutlinesInsideAndFocusFrameUndoesItself)
{
    QImage image = Canvas(8, 8);
    {
        QPainter p(&image);
        // The outline colour comes first, then the fill. The rectangle spans columns 1..5 and rows
        // 1..4, its border lies on those outer pixels, and that leaves columns 2..4 and rows 2..3
        // for the fill: 3 * 2 pixels.
        DrawRectangle(p, WinRect::FromXywh(1, 1, 5, 4), 0x0000FF, 0x00FF00);
    }
    EXPECT_EQ(PixelRef(image, 1, 1), 0x0000FFu);
    EXPECT_EQ(PixelRef(image, 5, 4), 0x0000FFu);
    EXPECT_EQ(PixelRef(image, 6, 5), 0u);
    EXPECT_EQ(CountColour(image, 0x00FF00), 3 * 2);

    // A separate copy of the pixels, since the next call changes `image` in place.
    const QImage before = image.copy();
    XorFocusRect(image, WinRect::FromXywh(0, 0, 8, 8));
    EXPECT_NE(image, before);
    // XOR turns the black pixel at (0, 0) white, and its neighbour is skipped by the dot pattern.
    EXPECT_EQ(PixelRef(image, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelRef(image, 1, 0), 0u);  // dotted
    // Erasing works by drawing the same frame again. It needs the same rectangle and unchanged
    // pixels underneath; anything painted in between would leave dots behind.
    XorFocusRect(image, WinRect::FromXywh(0, 0, 8, 8));
    EXPECT_EQ(image, before);
}

// --- scrolling -------------------------------------------------------------

TEST(ScrollClamp, LastPositionIsMaxMinusPagePlusOne)
{
    struct Case {
        int pos, min, max, page, expected;
    };
    // With 0..99 and page 10 the last position is 99 - 10 + 1 = 90, so 95 becomes 90. For 10..20
    // and page 5 it is 16. A page larger than the range, as 10 in 0..5, would give -4; there the
    // minimum wins and the answer is 0.
    const Case cases[] = {
        {50, 0, 99, 10, 50}, {95, 0, 99, 10, 90}, {90, 0, 99, 10, 90}, {-5, 0, 99, 10, 0},  {7, 0, 99, 0, 7},
        {200, 0, 99, 1, 99}, {3, 0, 5, 10, 0},    {12, 10, 20, 5, 12}, {19, 10, 20, 5, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampScrollPos(c.pos, c.min, c.max, c.page), c.expected)
            << c.pos << " in " << c.min << ".." << c.max << " page " << c.page;
}

// --- drawing on the window outside a paint -----------------------------------

namespace {

// Keeps its picture in the surface: DrawNow() may run at any time and paints into the image, while
// paintEvent() merely copies that image to the window.
class SurfaceWidget : public QWidget {
public:
    ScreenSurface surface;
    void DrawNow(COLORREF c)
    {
        // The surface must have the widget's size before a painter is opened on its image.
        surface.Resize(size());
        QPainter p(&surface.Image());
        FillRectExact(p, WinRect::FromXywh(0, 0, 10, 10), c);
        // Schedules a paint and returns, so the painter on the surface image is gone by the time
        // paintEvent() reads it.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        surface.Present(p);
    }
};

}  // namespace

TEST(ScreenSurface, DrawingOutsidePaintShowsAtTheNextPaintOverTheParent)
{
    QWidget parent;
    parent.resize(40, 40);
    // Gives the parent a known blue of its own, so that undrawn parts of the child can be told
    // from drawn ones.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.setPalette(pal);
    auto* child = new SurfaceWidget;
    child->setParent(&parent);
    child->setGeometry(5, 5, 20, 20);
    ASSERT_TRUE(test::ShowAndWait(parent));

    child->DrawNow(0x00FF00);
    // The grab renders parent and child together. The child sits at (5, 5) and drew its pixels
    // 0..9, which are 5..14 here; (15, 15) is still inside the child but outside what it drew.
    // Blue reads as 0xFF0000 in a COLORREF.
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(PixelRef(shot, 5, 5), 0x00FF00u);
    EXPECT_EQ(PixelRef(shot, 14, 14), 0x00FF00u);
    EXPECT_EQ(PixelRef(shot, 15, 15), 0xFF0000u);  // never drawn: the parent shows

    // Growing the surface keeps what was drawn, and the added area starts with alpha 0, which is
    // what lets the parent show through.
    child->surface.Resize(QSize(30, 30));
    EXPECT_EQ(PixelRef(child->surface.Image(), 9, 9), 0x00FF00u);
    EXPECT_EQ(qAlpha(child->surface.Image().pixel(29, 29)), 0);
}

// --- notifications ---------------------------------------------------------

TEST(OwnerLink, SentAnswersAtOncePostedRunsLaterInOrder)
{
    QObject owner;
    std::vector<ControlMessage> seen;
    OwnerLink link;
    // Without an owner a send is answered with 0 and nothing is called.
    EXPECT_EQ(link.Send(1, 2, 3), 0);
    link.SetOwner(&owner, [&](const ControlMessage& m) {
        seen.push_back(m);
        return static_cast<intptr_t>(m.lParam * 2);
    });
    // The handler has run by the time Send() returns, and its result comes back to the sender: 21
    // * 2 = 42.
    EXPECT_EQ(link.Send(7, 1, 21), 42);
    ASSERT_EQ(seen.size(), 1u);

    link.Post(8, 1, 1);
    link.Post(9, 1, 2);
    // Posting returns before the handler runs; both messages wait until the event loop is served,
    // then arrive in the order posted, each with its own values.
    EXPECT_EQ(seen.size(), 1u);
    test::ProcessPosted();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].msg, 8u);
    EXPECT_EQ(seen[2].msg, 9u);
    EXPECT_EQ(seen[2].lParam, 2);
}

TEST(OwnerLink, PostedMessagesDieWithTheirOwner)
{
    int calls = 0;
    OwnerLink link;
    {
        // The owner is destroyed while its message is still queued, and the link outlives it.
        // Delivery has to be tied to the owner's lifetime, or the handler would run for an object
        // that no longer exists.
        QObject owner;
        link.SetOwner(&owner, [&](const ControlMessage&) { return ++calls; });
        link.Post(1, 0, 0);
    }
    test::ProcessPosted();
    EXPECT_EQ(calls, 0);
    link.Post(1, 0, 0);  // the owner is gone: nothing is queued
    EXPECT_FALSE(link.HasOwner());
}

// --- input -----------------------------------------------------------------

namespace {

// Writes mouse and key calls into one log, so a test can compare the order across both kinds as
// well as the values.
class InputRecorder : public WinInputWidget<QWidget> {
public:
    std::vector<std::string> log;
    void OnLButtonDown(uint32_t, QPoint p) override { log.push_back("down " + Where(p)); }
    void OnLButtonUp(uint32_t, QPoint p) override { log.push_back("up " + Where(p)); }
    void OnLButtonDblClk(uint32_t, QPoint p) override { log.push_back("dblclk " + Where(p)); }
    void OnKeyDown(uint32_t vk, uint32_t, uint32_t) override { log.push_back("key " + std::to_string(vk)); }
    // std::to_string() takes the promoted integer, so the log holds the character's code: "char
    // 97" for a lower-case a.
    void OnChar(char16_t ch, uint32_t, uint32_t) override { log.push_back("char " + std::to_string(ch)); }

private:
    static std::string Where(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
};

}  // namespace

TEST(WinInput, DoubleClickArrivesAsDownUpDblclkUp)
{
    InputRecorder w;
    w.resize(50, 50);
    // The widget has to be shown first, since windowHandle() is null until a native window exists.
    ASSERT_TRUE(test::ShowAndWait(w));
    QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, QPoint(10, 12));
    // The second press arrives as "dblclk" in place of another "down", while both releases arrive.
    // A control that acts on each press must therefore handle the double-click call too.
    const std::vector<std::string> expected = {"down 10,12", "up 10,12", "dblclk 10,12", "up 10,12"};
    EXPECT_EQ(w.log, expected);
}

TEST(WinInput, OneKeyPressGivesKeyDownThenChar)
{
    InputRecorder w;
    w.resize(50, 50);
    ASSERT_TRUE(test::ShowAndWait(w));
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_A);
    QTest::keyClick(&w, Qt::Key_PageUp);
    QTest::keyClick(&w, Qt::Key_Right);
    // The A key gives its upper-case key code 65 and then the typed character 97. Page Up and
    // Right produce no text, so they log a key code and no character.
    const std::vector<std::string> expected = {"key 65", "char 97", "key 33", "key 39"};
    EXPECT_EQ(w.log, expected);
}

TEST(VirtualKeys, QtKeysMapToTheirCodes)
{
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_PageUp), VK_PRIOR);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_PageDown), VK_NEXT);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Home), VK_HOME);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_End), VK_END);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Left), VK_LEFT);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Down), VK_DOWN);
    // Letters and digits use the ASCII code of the upper-case letter or digit, 0x5A for Z and 0x35
    // for 5. A key without a mapping, such as F12 here, gives 0.
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Z), 0x5Au);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_5), 0x35u);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F12), 0u);
    EXPECT_EQ(MouseFlagsFromQt(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier),
              MK_LBUTTON | MK_SHIFT | MK_CONTROL);
}

// --- fonts -----------------------------------------------------------------

TEST(FontSubstitutes, DialogFontsResolveToLiberationSans)
{
    InstallFontSubstitutes();
    for (const char* family : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"}) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(12);
        // QFontInfo tells which font was really picked, where QFont::family() would just repeat
        // the name asked for. The test thus needs Liberation Sans installed on the machine.
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << family;
    }
}
