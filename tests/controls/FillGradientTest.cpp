// The stepped gradient, checked row by row.
#include "controls/FillGradient.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::PixelRef;

namespace {

// A pixel that still has this colour was not painted, which is how the tests find where a gradient
// ends.
constexpr COLORREF kSentinel = 0x00FF00;  // never a gradient colour below
// Leaves room to see strips that start above the rectangle; the largest overhang tested is two
// rows.
constexpr int kMargin = 8;                // rows above and below the rectangle

// Paints a w x h gradient at (3, kMargin) of a larger canvas filled with the sentinel.
QImage Paint(int h, COLORREF top, COLORREF bottom, int w = 6)
{
    // Six extra columns leave three unpainted ones on either side of the rectangle.
    QImage image(w + 6, h + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(kSentinel));
    QPainter p(&image);
    const WinRect r = WinRect::FromXywh(3, kMargin, w, h);
    FillGradient(p, &r, top, bottom);
    return image;
}

// The colour of the strip covering row `y` (from the rectangle's top), as the
// strips are laid out: strip k (k = 1 lowest) covers rows h - k*s .. h - k*s + s - 1.
COLORREF Expected(int y, int h, COLORREF top, COLORREF bottom)
{
    // Strips are one row high up to height 509, two from 510 and three from 765.
    const int s = std::max(h / 255, 1);
    // Rounds up, so a partly covered strip at the top counts. For h = 511 and y = 0, k = (511 + 1)
    // / 2 = 256, while the lowest row, y = 510, gives 1.
    const int k = (h - y + s - 1) / s;
    // Multiplies before dividing; the other way round the fraction would be cut to zero for nearly
    // all strips.
    auto mix = [&](int b, int t) { return b + (t - b) * (k * s) / h; };
    return RGB(mix(GetRValue(bottom), GetRValue(top)), mix(GetGValue(bottom), GetGValue(top)),
               mix(GetBValue(bottom), GetBValue(top)));
}

}  // namespace

TEST(FillGradient, EveryRowHasItsStripColour)
{
    const COLORREF top = RGB(0xAC, 0xA0, 0xA0), bottom = RGB(0x64, 0x60, 0x60);
    // The heights lie around the changes in strip height, such as 509 and 510, and include ones
    // that do not divide evenly, such as 511 and 1000.
    for (int h : {1, 2, 25, 254, 255, 509, 510, 511, 600, 767, 1000}) {
        SCOPED_TRACE(h);
        const QImage image = Paint(h, top, bottom);
        for (int y = 0; y < h; ++y) {
            // Columns 3 and 8 are the first and last of the six painted ones.
            ASSERT_EQ(PixelRef(image, 3, kMargin + y), Expected(y, h, top, bottom)) << "row " << y;
            ASSERT_EQ(PixelRef(image, 8, kMargin + y), Expected(y, h, top, bottom)) << "row " << y;
        }
        EXPECT_EQ(PixelRef(image, 3, kMargin), top) << "the top row has the top colour exactly";
        EXPECT_EQ(PixelRef(image, 2, kMargin), kSentinel) << "nothing left of the rectangle";
        EXPECT_EQ(PixelRef(image, 9, kMargin), kSentinel) << "nothing right of it";
        // The row above is left out here, because heights such as 511 do reach over the top; a
        // later test covers that.
        EXPECT_EQ(PixelRef(image, 3, kMargin + h), kSentinel) << "nothing below it";
    }
}

TEST(FillGradient, TwentyFiveRowsAreTwentyFiveOnePixelStrips)
{
    // 250 over 25 rows gives steps of exactly 10, so no two neighbouring rows can round to the
    // same colour.
    const COLORREF top = RGB(250, 0, 0), bottom = RGB(0, 0, 0);
    const QImage image = Paint(25, top, bottom);
    EXPECT_EQ(PixelRef(image, 3, kMargin), top);
    EXPECT_EQ(PixelRef(image, 3, kMargin + 24), RGB(10, 0, 0)) << "one step from the bottom colour";
    for (int y = 1; y < 25; ++y)
        EXPECT_NE(PixelRef(image, 3, kMargin + y), PixelRef(image, 3, kMargin + y - 1)) << y;
    EXPECT_EQ(PixelRef(image, 3, kMargin - 1), kSentinel);
}

TEST(FillGradient, TallRectanglesUseTwoPixelStripsFromTheTop)
{
    const COLORREF top = RGB(255, 255, 255), bottom = RGB(0, 0, 0);
    const QImage image = Paint(600, top, bottom);
    for (int y = 0; y < 600; y += 2)
        ASSERT_EQ(PixelRef(image, 3, kMargin + y), PixelRef(image, 3, kMargin + y + 1)) << y;
    // Rows 1 and 2 belong to strips 300 and 299, with 255 and 255 * 598 / 600 = 254, so the pairs
    // begin at row 0.
    EXPECT_NE(PixelRef(image, 3, kMargin + 1), PixelRef(image, 3, kMargin + 2));
    EXPECT_EQ(PixelRef(image, 3, kMargin - 1), kSentinel) << "600 is a multiple of 2: nothing above";
}

TEST(FillGradient, AnOddTallHeightReachesAboveTheTopByLessThanAStrip)
{
    const COLORREF top = RGB(0, 0, 200), bottom = RGB(0, 0, 10);
    // 511 = 255 strips of 2 plus one row: the last strip starts one row above.
    QImage image = Paint(511, top, bottom);
    // The overhanging strip works out at 10 + 190 * 512 / 511, which integer division brings back
    // to 200, the top colour, with no overshoot.
    EXPECT_EQ(PixelRef(image, 3, kMargin - 1), top);
    EXPECT_EQ(PixelRef(image, 3, kMargin - 2), kSentinel);
    // 1000 = 333 strips of 3 plus one row: two rows above.
    image = Paint(1000, top, bottom);
    EXPECT_EQ(PixelRef(image, 3, kMargin - 2), top);
    EXPECT_EQ(PixelRef(image, 3, kMargin - 3), kSentinel);
}

TEST(FillGradient, EqualColoursAreFlatAndEmptyRectanglesPaintNothing)
{
    const QImage flat = Paint(300, 0x336699, 0x336699);
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(PixelRef(flat, 5, kMargin + y), 0x336699u);

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(kSentinel));
    const QImage before = image.copy();
    {
        QPainter p(&image);
        // Top and bottom are both 5, so the height is zero; the next rectangle has its bottom
        // above its top, for a height of -3. Both, and a null pointer, must leave the image as it
        // was.
        const WinRect zero{2, 5, 8, 5};
        const WinRect upsideDown{2, 6, 8, 3};
        FillGradient(p, &zero, 0xFFFFFF, 0);
        FillGradient(p, &upsideDown, 0xFFFFFF, 0);
        FillGradient(p, nullptr, 0xFFFFFF, 0);
    }
    EXPECT_EQ(image, before);
}

TEST(FillSolid, FillsExactlyItsRectangle)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        FillSolid(p, 2, 3, 4, 1, 0x0000FF);
        // Zero width paints nothing although the height is 5, so the pixel at (0, 0) stays black.
        FillSolid(p, 0, 0, 0, 5, 0xFFFFFF);
    }
    EXPECT_EQ(PixelRef(image, 2, 3), 0x0000FFu);
    // From x = 2 with width 4, column 5 is the last one filled and 6 the first left alone.
    EXPECT_EQ(PixelRef(image, 5, 3), 0x0000FFu);
    EXPECT_EQ(PixelRef(image, 6, 3), 0u);
    EXPECT_EQ(PixelRef(image, 2, 4), 0u);
    EXPECT_EQ(PixelRef(image, 0, 0), 0u);
}
