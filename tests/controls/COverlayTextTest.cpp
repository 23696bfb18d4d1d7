// Overlay text items: what their owner repaints when they change, and what
// the owner's paint draws of them.
#include "controls/COverlayText.h"
#include "controls/base/ColorRef.h"
#include "support/WidgetTestSupport.h"

#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

using namespace controls;
using controls::test::PixelRef;

namespace {

// Tests overlay text through a widget that owns one item, draws it in its own paint event and adds
// up the regions it was made to paint. A test changes the item, lets posted events run, then looks
// at the recorded region or at the ink in a grabbed image. Grabbing paints too, so the record must
// be emptied before a change whose repaint is to be measured.
constexpr COLORREF kBack = RGB(20, 22, 27), kInk = RGB(255, 60, 60);

QRect Ink(const QImage& image)
{
    // A null rectangle united with another gives the other, so an image of pure background returns
    // an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelRef(image, x, y) != kBack)
                box |= QRect(x, y, 1, 1);
    return box;
}

// An owner that paints its items as the main window does and notes what it repainted.
class Owner : public QWidget {
public:
    COverlayText item;
    QRegion painted;

    Owner()
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(14);
        setFont(f);
        resize(400, 80);
        item.SetOwner(this);
        item.SetColor(kInk);
        item.SetRect(20, 30, 60, 16);
    }
    void Settle()
    {
        // Pending repaints run before the record is emptied; the other way round they would count
        // towards the next change.
        test::ProcessPosted();
        painted = QRegion();
    }
    // Shows the item with the text and returns where its ink lies; nothing
    // counts as repainted afterwards.
    QRect ShowText(const QString& text)
    {
        item.Show(true);
        item.SetText(text);
        test::ProcessPosted();
        const QRect ink = Ink(grab().toImage());
        Settle();
        return ink;
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        painted += e->region();
        QPainter p(this);
        p.fillRect(rect(), ToQColor(kBack));
        item.Draw(p);
    }
};

}  // namespace

TEST(OverlayText, VisibleItemDrawsItsTextAtItsTopLeft)
{
    Owner owner;
    owner.item.SetText(QStringLiteral("N 22.53"));
    EXPECT_TRUE(Ink(owner.grab().toImage()).isEmpty()) << "hidden from construction";
    owner.item.Show(true);
    const QImage shot = owner.grab().toImage();
    const QRect ink = Ink(shot);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), 20, 2);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LT(ink.top(), 36) << "the text hangs from the rectangle's top";
    EXPECT_EQ(owner.item.GetLeft(), 20);
    EXPECT_EQ(owner.item.GetTop(), 30);
}

TEST(OverlayText, ShortenedTextRepaintsWhereTheLongOneWas)
{
    Owner owner;
    ASSERT_TRUE(test::ShowAndWait(owner));
    const QRect longInk = owner.ShowText(QStringLiteral("Longitude 113.93383441936 E"));
    // The rectangle covers x 20 to 79, so ink beyond 80 shows that the text is not cut at its
    // width.
    ASSERT_GT(longInk.right(), 80) << "the text runs past the item's rectangle";

    owner.item.SetText(QStringLiteral("E"));
    owner.Settle();
    const QImage shot = owner.grab().toImage();
    EXPECT_LT(Ink(shot).right(), 40);
    owner.Settle();  // the grab painted everything
    owner.item.SetText(QStringLiteral("E2"));
    test::ProcessPosted();
    // The first point lies 5 pixels inside the item's top left corner, the second far from the
    // text.
    EXPECT_TRUE(owner.painted.contains(QPoint(25, 35)));
    EXPECT_FALSE(owner.painted.contains(QPoint(300, 5))) << "only the item's area";

    owner.item.SetText(QStringLiteral("Longitude 113.93383441936 E"));
    owner.Settle();
    owner.item.SetText(QStringLiteral("E"));
    // SetText only schedules the repaint, so nothing is recorded until the posted events run.
    ASSERT_TRUE(owner.painted.isEmpty());
    test::ProcessPosted();
    // "E" ends far to the left of this point, so it is repainted only if the old text's extent was
    // included.
    EXPECT_TRUE(owner.painted.contains(QPoint(longInk.right(), longInk.center().y())))
        << "the old text's far end is repainted";
}

TEST(OverlayText, HidingRepaintsTheWholeTextAndHiddenTextWaits)
{
    Owner owner;
    ASSERT_TRUE(test::ShowAndWait(owner));
    const QRect ink = owner.ShowText(QStringLiteral("Speed 120 km/h heading 270"));

    owner.item.Show(false);
    test::ProcessPosted();
    EXPECT_TRUE(owner.painted.contains(QPoint(ink.right(), ink.center().y())));
    EXPECT_TRUE(owner.painted.contains(QPoint(21, 31)));
    EXPECT_TRUE(Ink(owner.grab().toImage()).isEmpty());

    owner.item.SetText(QStringLiteral("new"));
    EXPECT_EQ(owner.item.GetText(), QStringLiteral("new"));
    EXPECT_FALSE(owner.item.IsVisible());
    EXPECT_TRUE(Ink(owner.grab().toImage()).isEmpty());
}

TEST(OverlayText, WithoutAnOwnerOrAfterItIsGone)
{
    COverlayText lone;
    lone.SetRect(1, 2, 3, 4);
    lone.SetText(QStringLiteral("x"));
    lone.Show(true);
    // With no owner the extent is the plain rectangle, although text is set and the item is shown.
    EXPECT_EQ(lone.Extent(), QRect(1, 2, 3, 4));

    auto owner = std::make_unique<QWidget>();
    COverlayText item;
    item.SetOwner(owner.get());
    item.Show(true);
    // The owner dies while the item still has it set; the calls below must work without it.
    owner.reset();
    item.SetText(QStringLiteral("after"));
    item.Show(false);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    item.Draw(p);
}
