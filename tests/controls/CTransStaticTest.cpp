// The transparent static: only its bitmap's opaque pixels and its text's ink
// cover the parent; the parent's pixels under it are kept and shown again.
#include "controls/CTransStatic.h"
#include "controls/base/ColorRef.h"
#include "support/PaintCounter.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::PixelRef;

namespace {

// A parent whose every pixel differs from its neighbours', so that a pixel
// shows whose it is.
class PatternParent : public QWidget {
public:
    int shade = 0;
    static COLORREF At(int x, int y, int shade) { return RGB((x * 3) & 0xFF, (y * 5) & 0xFF, 40 + shade); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                image.setPixel(x, y, ToQColor(At(x, y, shade)).rgb());
        QPainter(this).drawImage(0, 0, image);
    }
};

class TransStaticFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(120, 60);
        m_static = new CTransStatic(&m_parent);
        m_static->setGeometry(10, 10, 60, 30);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(18);
        font.setBold(true);
        m_static->setFont(font);
        ASSERT_TRUE(test::ShowAndWait(m_parent));
    }
    QImage Shot() { return m_parent.grab().toImage(); }
    bool ShowsParent(const QImage& shot, int x, int y) const
    {
        return PixelRef(shot, x, y) == PatternParent::At(x, y, m_parent.shade);
    }

    PatternParent m_parent;
    CTransStatic* m_static = nullptr;
};

}  // namespace

TEST_F(TransStaticFixture, BitmapShowsOnlyItsOpaquePixels)
{
    // Left half pure red, right half green, one almost-red column that must stay.
    QImage bitmap(40, 20, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 200, 0));
    QPainter(&bitmap).fillRect(0, 0, 20, 20, QColor(255, 0, 0));
    QPainter(&bitmap).fillRect(30, 0, 1, 20, QColor(254, 0, 0));
    m_static->SetBitmap(bitmap);
    const QImage shot = Shot();
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 70; ++x) {
            const int bx = x - 10, by = y - 10;
            const bool inBitmap = bx < 40 && by < 20;
            if (!inBitmap || bx < 20)
                ASSERT_TRUE(ShowsParent(shot, x, y)) << x << "," << y;
            else if (bx == 30)
                ASSERT_EQ(PixelRef(shot, x, y), RGB(254, 0, 0)) << x << "," << y;
            else
                ASSERT_EQ(PixelRef(shot, x, y), RGB(0, 200, 0)) << x << "," << y;
        }
    EXPECT_TRUE(ShowsParent(shot, 5, 5));
}

TEST_F(TransStaticFixture, TextHasNoBackground)
{
    m_static->SetTextColor(RGB(250, 250, 0));
    m_static->SetWindowText(QStringLiteral("Hi"));
    const QImage shot = Shot();
    int ink = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 70; ++x)
            ink += PixelRef(shot, x, y) == RGB(250, 250, 0);
    EXPECT_GT(ink, 10);
    // Top-left aligned: the right part and the bottom rows are the parent's.
    for (int y = 10; y < 40; ++y)
        for (int x = 50; x < 70; ++x)
            ASSERT_TRUE(ShowsParent(shot, x, y)) << x << "," << y;
    for (int x = 10; x < 70; ++x)
        ASSERT_TRUE(ShowsParent(shot, x, 39)) << x;
}

TEST_F(TransStaticFixture, NewTextRepaintsAtOnceWithoutTraces)
{
    m_static->SetWindowText(QStringLiteral("WWWWW"));
    const QImage before = Shot();
    test::PaintCounter paints(m_static);
    m_static->SetWindowText(QStringLiteral("i"));
    EXPECT_EQ(paints.count, 1) << "painted before the call returns";
    const QImage after = Shot();
    int changed = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 30; x < 70; ++x) {
            ASSERT_TRUE(ShowsParent(after, x, y)) << x << "," << y;
            changed += before.pixel(x, y) != after.pixel(x, y);
        }
    EXPECT_GT(changed, 0) << "the old text did reach there";
}

TEST_F(TransStaticFixture, KeepsItsBackgroundUntilItMoves)
{
    QImage bitmap(60, 30, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 0));  // all see-through
    m_static->SetBitmap(bitmap);
    Shot();
    ASSERT_TRUE(m_static->HasBackgroundCopy());

    // The copy is the parent as it was: a later change of the parent stays out.
    m_parent.shade = 100;
    const QImage stale = Shot();
    EXPECT_EQ(PixelRef(stale, 20, 20), PatternParent::At(20, 20, 0));
    EXPECT_TRUE(ShowsParent(stale, 5, 5));

    // A control that moves shows the parent under its new place.
    m_static->move(30, 20);
    const QImage moved = Shot();
    for (QPoint p : {QPoint(30, 20), QPoint(60, 35), QPoint(89, 49)})
        EXPECT_TRUE(ShowsParent(moved, p.x(), p.y())) << p.x() << "," << p.y();
}

TEST(TransStatic, WithoutParentOrSizeNothingBreaks)
{
    CTransStatic lone;
    lone.SetBitmap(QImage(8, 8, QImage::Format_RGB32));
    lone.resize(0, 0);
    lone.SetWindowText(QStringLiteral("x"));
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    lone.OnEraseBkgnd(p);
    lone.DrawBitmap(p);
    EXPECT_FALSE(lone.HasBackgroundCopy());
    EXPECT_FALSE(lone.SetBitmap(QImage()).isNull()) << "answers the previous bitmap";
}
