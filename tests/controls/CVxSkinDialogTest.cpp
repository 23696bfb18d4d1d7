// The skin dialog: where the background's pieces land at the main window's
// sizes, the rounded mask, dragging by the background and the double-click
// hook to the display-size switch.
#include "controls/CVxSkinDialog.h"
#include "controls/SkinBitmaps.h"
#include "controls/base/ColorRef.h"
#include "support/WidgetTestSupport.h"
#include "support/WorkingFolder.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::PixelRef;

namespace {

// Every pixel names its own place: red and green the low bytes of x and y,
// blue their high nibbles.
QImage CoordinateBitmap(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)));
    return image;
}

QPoint SourceOf(const QImage& canvas, int x, int y)
{
    const QRgb c = canvas.pixel(x, y);
    return {qRed(c) | ((qBlue(c) >> 4) << 8), qGreen(c) | ((qBlue(c) & 0xF) << 8)};
}

struct WindowSize {
    int W, H;
};

class SkinBackgroundPieces : public testing::TestWithParam<WindowSize> {};

}  // namespace

// ---- background pieces ------------------------------------------------------

TEST_P(SkinBackgroundPieces, LandWhereTheLayoutPutsThem)
{
    const auto [W, H] = GetParam();
    constexpr int bw = 800, bh = 600, w = bw / 2, h = bh / 2, sw = bw / 10, sh = bh / 10;
    const QImage canvas = CVxSkinDialog::ComposeBackground(CoordinateBitmap(bw, bh), QSize(W, H));
    ASSERT_EQ(canvas.size(), QSize(W, H));
    const int right = W - w - 1, bottom = H - h - 1;  // one short of flush
    // The bottom pieces come after the top ones: where they overlap (a window
    // lower than the bitmap) the bottom ones win.
    const int topRows = std::min(h, bottom);

    // Corners 1:1 (their first column or row may lie under an edge).
    for (int y = 0; y < topRows; y += 7)
        for (int x = 0; x < w; x += 9) {
            ASSERT_EQ(SourceOf(canvas, x, y), QPoint(x, y)) << x << "," << y;
            ASSERT_EQ(SourceOf(canvas, right + 1 + x % (w - 1), y), QPoint(w + 1 + x % (w - 1), y));
        }
    for (int y = 1; y < h; y += 7)
        for (int x = 1; x < w; x += 9) {
            ASSERT_EQ(SourceOf(canvas, x, bottom + y), QPoint(x, h + y));
            ASSERT_EQ(SourceOf(canvas, right + x, bottom + y), QPoint(w + x, h + y));
        }
    EXPECT_EQ(SourceOf(canvas, W - 2, H - 2), QPoint(bw - 1, bh - 1));
    EXPECT_EQ(SourceOf(canvas, W - 2, 0), QPoint(bw - 1, 0));
    EXPECT_EQ(SourceOf(canvas, 0, H - 2), QPoint(0, bh - 1));

    // Top and bottom edges stretch the strip at the centre across, row for row.
    for (int x = w; x < right; x += 3) {
        for (int y = 0; y < topRows; y += 11) {
            const QPoint s = SourceOf(canvas, x, y);
            ASSERT_TRUE(s.x() >= w && s.x() < w + sw && s.y() == y) << x << "," << y;
        }
        // The top edge comes after the bottom one and covers it where they overlap.
        const int by = std::max(bottom + 5, h + 1);
        const QPoint b = SourceOf(canvas, x, by);
        ASSERT_TRUE(b.x() >= w && b.x() < w + sw && b.y() == h + by - bottom) << x;
    }
    // Left and right edges stretch the strip at the centre down, column for column.
    for (int y = h; y < bottom; y += 3) {
        const QPoint l = SourceOf(canvas, 5, y), r = SourceOf(canvas, right + 5, y);
        ASSERT_TRUE(l.y() >= h && l.y() < h + sh && l.x() == 5) << y;
        ASSERT_TRUE(r.y() >= h && r.y() < h + sh && r.x() == w + 5) << y;
    }
    // No piece is ever drawn mirrored: a lower window overlaps its corners instead.
    if (H < bh) {
        EXPECT_EQ(SourceOf(canvas, 10, bottom - 1), QPoint(10, bottom - 1));
        EXPECT_EQ(SourceOf(canvas, 10, bottom), QPoint(10, h));
    }
    // Every pixel is painted: the middle from the centre block, the last column
    // and row continue their neighbours.
    for (int y = h; y < bottom; y += 13)
        for (int x = w; x < right; x += 13) {
            const QPoint c = SourceOf(canvas, x, y);
            ASSERT_TRUE(c.x() >= w && c.x() < w + sw && c.y() >= h && c.y() < h + sh) << x << "," << y;
        }
    for (int y = 0; y < H; ++y)
        ASSERT_EQ(canvas.pixel(W - 1, y), canvas.pixel(W - 2, y)) << y;
    for (int x = 0; x < W; ++x)
        ASSERT_EQ(canvas.pixel(x, H - 1), canvas.pixel(x, H - 2)) << x;
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, SkinBackgroundPieces,
                         testing::Values(WindowSize{936, 752}, WindowSize{1144, 752}, WindowSize{936, 736},
                                         WindowSize{936, 568}, WindowSize{1144, 568}, WindowSize{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
                         });

TEST(SkinDialog, WindowOfTheBitmapsSizeShowsItOneToOne)
{
    const QImage bitmap = CoordinateBitmap(800, 600);
    const QImage canvas = CVxSkinDialog::ComposeBackground(bitmap, QSize(800, 600));
    // The right and bottom halves sit one pixel up and left: the bitmap's last
    // column and row land one short of the window's.
    for (int y = 0; y < 299; y += 5)
        for (int x = 0; x < 399; x += 5)
            ASSERT_EQ(SourceOf(canvas, x, y), QPoint(x, y));
    EXPECT_EQ(SourceOf(canvas, 798, 598), QPoint(799, 599));
    EXPECT_EQ(SourceOf(canvas, 399, 299), QPoint(400, 300));
}

TEST(SkinDialog, TinyOrEmptyAreasAndBitmapsPaintSafely)
{
    EXPECT_TRUE(CVxSkinDialog::ComposeBackground(QImage(), QSize(100, 100)).isNull());
    EXPECT_TRUE(CVxSkinDialog::ComposeBackground(CoordinateBitmap(8, 8), QSize(0, 10)).isNull());
    for (QSize client : {QSize(1, 1), QSize(3, 700), QSize(900, 2)})
        EXPECT_EQ(CVxSkinDialog::ComposeBackground(CoordinateBitmap(800, 600), client).size(), client);
    const QImage small = CVxSkinDialog::ComposeBackground(CoordinateBitmap(3, 3), QSize(50, 40));
    EXPECT_EQ(small.size(), QSize(50, 40));
}

// ---- loading and painting ---------------------------------------------------

TEST(SkinDialog, BuiltInBackgroundUnlessTheUserHasOne)
{
    CVxSkinDialog builtIn(100);
    EXPECT_FALSE(builtIn.IsSkinned());
    EXPECT_TRUE(builtIn.SetBackground(148));
    ASSERT_TRUE(builtIn.IsSkinned());

    test::WorkingFolder folder;
    CVxSkinDialog none(101);
    EXPECT_TRUE(none.SetBackground(4242)) << "answers true even when nothing loads";
    EXPECT_FALSE(none.IsSkinned());

    ASSERT_TRUE(folder.SaveSkinFile(QStringLiteral("bg.bmp"), CoordinateBitmap(200, 100)));
    CVxSkinDialog user(102);
    user.SetBackground(4242);  // the user's background serves any id
    ASSERT_TRUE(user.IsSkinned());
    user.resize(320, 180);
    ASSERT_TRUE(test::ShowAndWait(user));
    const QImage shot = user.grab().toImage();
    EXPECT_EQ(SourceOf(shot, 10, 10), QPoint(10, 10));
    EXPECT_EQ(SourceOf(shot, 318, 178), QPoint(199, 99));
}

TEST(SkinDialog, PaintsTheComposedBackgroundInOneGo)
{
    CVxSkinDialog dlg(100);
    dlg.SetBackground(148);
    dlg.resize(936, 752);
    ASSERT_TRUE(test::ShowAndWait(dlg));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        CVxSkinDialog::ComposeBackground(LoadNamedSkinBitmap(QStringLiteral("148")), QSize(936, 752))
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot, expected);
    test::SaveShot(shot, QStringLiteral("skin-dialog-936x752.png"));
}

TEST(SkinDialog, UnskinnedDialogPaintsTheDefaultWay)
{
    CVxSkinDialog dlg(101);
    QPalette pal = dlg.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    dlg.setPalette(pal);
    dlg.resize(200, 100);
    ASSERT_TRUE(test::ShowAndWait(dlg));
    EXPECT_EQ(PixelRef(dlg.grab().toImage(), 100, 50), RGB(10, 200, 30));
    EXPECT_TRUE(dlg.WindowRegion().isEmpty()) << "no region for an unskinned dialog";
}

// ---- window mask ------------------------------------------------------------

TEST(SkinDialog, RoundedCornersComeFromTheCornerEllipse)
{
    CVxSkinDialog dlg(100);
    dlg.SetBackground(148);
    dlg.SetCorners(11, 11);  // takes effect at the next resize
    dlg.resize(936, 752);
    ASSERT_TRUE(test::ShowAndWait(dlg));
    const QRegion mask = dlg.WindowRegion();
    for (QPoint out : {QPoint(0, 0), QPoint(1, 1), QPoint(935, 0), QPoint(0, 751), QPoint(935, 751), QPoint(934, 750)})
        EXPECT_FALSE(mask.contains(out)) << out.x() << "," << out.y();
    for (QPoint in : {QPoint(5, 5), QPoint(930, 746), QPoint(468, 0), QPoint(0, 376), QPoint(935, 376),
                      QPoint(468, 751), QPoint(5, 0), QPoint(0, 5)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();

    dlg.SetCorners(0, 0);
    dlg.resize(1144, 568);
    EXPECT_EQ(dlg.WindowRegion(), QRegion(0, 0, 1144, 568)) << "square corners: the whole client area";
}

TEST(SkinDialog, CornerRegionIsSymmetricAndInsideTheRectangle)
{
    const QRect r(0, 0, 60, 40);
    const QRegion region = CVxSkinDialog::RoundRectRegion(r, 21, 15);
    EXPECT_TRUE(QRegion(r).subtracted(region).intersects(QRect(0, 0, 3, 3)));
    EXPECT_TRUE(region.subtracted(QRegion(r)).isEmpty());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(59 - x, 39 - y))) << x << "," << y;
    EXPECT_EQ(CVxSkinDialog::RoundRectRegion(r, 500, 500).boundingRect(), r) << "ellipse larger than the window";
    EXPECT_TRUE(CVxSkinDialog::RoundRectRegion(QRect(), 11, 11).isEmpty());
}

// ---- dragging ---------------------------------------------------------------

TEST(SkinDialog, DraggingAFreeSpotMovesTheWindow)
{
    for (bool skinned : {true, false}) {
        CVxSkinDialog dlg(100);
        if (skinned)
            dlg.SetBackground(148);
        dlg.setGeometry(40, 30, 400, 300);
        ASSERT_TRUE(test::ShowAndWait(dlg));
        const QPoint start = dlg.pos();
        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&dlg, QPoint(150, 120));
        EXPECT_EQ(dlg.pos(), start + QPoint(50, 20)) << "skinned " << skinned;
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&dlg, QPoint(10, 10));
        EXPECT_EQ(dlg.pos(), start + QPoint(50, 20)) << "no move after the release";
    }
}

TEST(SkinDialog, PressOnAChildControlDoesNotDrag)
{
    CVxSkinDialog dlg(100);
    dlg.setGeometry(40, 30, 400, 300);
    QPushButton button(&dlg);
    button.setGeometry(10, 10, 80, 30);
    ASSERT_TRUE(test::ShowAndWait(dlg));
    const QPoint start = dlg.pos();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&button, QPoint(60, 25));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 25));
    EXPECT_EQ(dlg.pos(), start);
}

// ---- double click -----------------------------------------------------------

TEST(SkinDialog, DoubleClickSwitchesTheDisplaySizeOnLargeScreens)
{
    struct Case {
        QSize screen;
        int calls;
    };
    const Case cases[] = {
        {{1280, 1024}, 1}, {{1920, 1080}, 1}, {{1025, 768}, 1}, {{1024, 768}, 0}, {{1280, 767}, 0}, {{800, 600}, 0},
    };
    int calls = 0;
    CVxSkinDialog::SetDisplaySizeSwitch([&calls] { ++calls; });
    for (const Case& c : cases) {
        CVxSkinDialog::SetScreenSizeSource([&c] { return c.screen; });
        // Any dialog of the class: a skinned one and an unskinned (the backup dialog).
        for (bool skinned : {true, false}) {
            calls = 0;
            CVxSkinDialog dlg(skinned ? 100 : 200);
            if (skinned)
                dlg.SetBackground(148);
            dlg.resize(300, 200);
            ASSERT_TRUE(test::ShowAndWait(dlg));
            QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(150, 100));
            EXPECT_EQ(calls, c.calls) << c.screen.width() << "x" << c.screen.height();
        }
    }
    CVxSkinDialog::SetScreenSizeSource(nullptr);
    CVxSkinDialog::SetDisplaySizeSwitch(nullptr);

    CVxSkinDialog lone(100);
    lone.OnLButtonDblClk(0, QPoint(1, 1));  // no main window: nothing to call
}
