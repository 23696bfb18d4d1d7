// Double buffering and colour-key masks.
#include "controls/CMemDC.h"
#include "controls/MaskedBitmap.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::PixelRef;

namespace {

// COLORREF keeps red in its low byte, so 0x0000FF fills with red, while qRgb and QImage::pixel
// keep red in the high one.
QImage Filled(int w, int h, COLORREF c)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(c));
    return image;
}

}  // namespace

TEST(CMemDC, StartsFromTheTargetOrTheBackgroundAndCopiesBackOnlyItsArea)
{
    QImage target = Filled(20, 10, 0x0000FF);
    target.setPixel(5, 5, qRgb(0, 255, 0));
    const WinRect area = WinRect::FromXywh(4, 4, 6, 3);
    {
        // The inner blocks matter: the buffer is copied back when it goes out of scope, so the
        // target is checked once inside and again after the brace.
        CMemDC mem(&target, &area, true, 0xFFFFFF);
        ASSERT_EQ(mem.Bitmap().size(), QSize(6, 3));
        EXPECT_EQ(mem.Origin(), QPoint(4, 4));
        // Buffer coordinates start at the area's corner: (1, 1) here is (5, 5) in the target.
        EXPECT_EQ(PixelRef(mem.Bitmap(), 1, 1), 0x00FF00u) << "the target's pixels";
        mem.Bitmap().setPixel(0, 0, qRgb(1, 1, 1));
        EXPECT_EQ(PixelRef(target, 4, 4), 0x0000FFu) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(PixelRef(target, 4, 4), RGB(1, 1, 1));
    EXPECT_EQ(PixelRef(target, 5, 5), 0x00FF00u);
    {
        CMemDC mem(&target, &area, false, 0x123456);
        EXPECT_EQ(PixelRef(mem.Bitmap(), 0, 0), 0x123456u) << "filled with the background";
    }
    // The area spans x 4 to 9 and y 4 to 6, so (9, 6) is its last pixel and the next two checks
    // lie just past its right and bottom edges.
    EXPECT_EQ(PixelRef(target, 9, 6), 0x123456u);
    EXPECT_EQ(PixelRef(target, 10, 6), 0x0000FFu);
    EXPECT_EQ(PixelRef(target, 9, 7), 0x0000FFu);
    {
        CMemDC whole(&target, 0x00FF00);
        EXPECT_EQ(whole.Bitmap().size(), target.size());
    }
    EXPECT_EQ(PixelRef(target, 0, 0), 0x00FF00u);
}

TEST(MaskedBitmap, KeyPixelsKeepTheTarget)
{
    MaskedBitmap bm;
    bm.image = Filled(4, 2, 0xFF00FF);
    bm.image.setPixel(1, 0, qRgb(10, 20, 30));
    bm.image.setPixel(2, 1, qRgb(40, 50, 60));
    BuildMask(bm, kKeyFromPixel, 0, 0);
    EXPECT_EQ(bm.mask.pixel(0, 0), 0xFFFFFFFFu);
    // The mask is white where the key matches and black elsewhere; the AND drops the alpha byte.
    EXPECT_EQ(bm.mask.pixel(1, 0) & 0xFFFFFFu, 0u);

    QImage target = Filled(6, 3, 0x00FF00);
    DrawBitmapPart(target, 1, 1, 4, 2, bm, 0, 0, true);
    EXPECT_EQ(PixelRef(target, 1, 1), 0x00FF00u);
    // Drawn at (1, 1), source pixel (1, 0) lands on (2, 1) and source (2, 1) on (3, 2).
    EXPECT_EQ(PixelRef(target, 2, 1), RGB(10, 20, 30));
    EXPECT_EQ(PixelRef(target, 3, 2), RGB(40, 50, 60));
    EXPECT_EQ(PixelRef(target, 4, 2), 0x00FF00u);

    // A see-through target stays see-through under the key.
    QImage clear(4, 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so it must be cleared first.
    clear.fill(Qt::transparent);
    DrawBitmapPart(clear, 0, 0, 4, 2, bm, 0, 0, true);
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(clear.pixel(1, 0)), 255);

    // Parts reaching past either image are cut, not read or written out of bounds.
    DrawBitmapPart(target, 4, 1, 8, 8, bm, 2, 0, true);
    DrawBitmapPart(target, -3, -3, 4, 4, bm, 0, 0, false);
    // Source (2, 1) lands here, as the part starts at source column 2. In the second call target
    // (0, 0) would need source (3, 3), below the two-row image.
    EXPECT_EQ(PixelRef(target, 4, 2), RGB(40, 50, 60)) << "the part that fits is drawn";
    EXPECT_EQ(PixelRef(target, 5, 1), 0x00FF00u);
    EXPECT_EQ(PixelRef(target, 0, 0), 0x00FF00u) << "nothing of the source lands there";
}

TEST(MaskedBitmap, AKeyPointOutsideTheImageMatchesNothing)
{
    MaskedBitmap bm;
    bm.image = Filled(3, 3, 0xFF00FF);
    BuildMask(bm, kKeyFromPixel, 5, 5);
    EXPECT_EQ(bm.mask.pixel(1, 1) & 0xFFFFFFu, 0u);
    EXPECT_EQ(PixelRef(bm.image, 1, 1), 0xFF00FFu);
    // The same image can serve again because the unmatched key left its pixels alone.
    BuildMask(bm, 0xFF00FF, 0, 0);
    EXPECT_EQ(bm.mask.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(bm.image.pixel(1, 1), 0u) << "key pixels are cleared for the OR pass";
}
