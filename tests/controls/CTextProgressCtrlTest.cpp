// The text progress bar: where its colours split, its centred text in two
// colours, when it repaints, and its text and range edge cases.
#include "controls/CTextProgressCtrl.h"
#include "controls/base/ColorRef.h"
#include "support/PaintCounter.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <climits>

using namespace controls;
using controls::test::PixelRef;

namespace {

// Tests a progress bar that fills from the left up to an edge and draws its text in a different
// colour on each side of it. The fixture shows a 200 pixel wide bar in a coloured parent; its
// tests set range and position, grab an image and compare row 0, which the text does not reach, or
// look at the text's ink. Repaints are checked apart from this with a paint counter, because a
// grab paints by itself.
constexpr COLORREF kBar = RGB(0, 0, 255), kBarText = RGB(0, 255, 0), kText = RGB(255, 0, 0);

// A shown 200 x 24 bar in colours whose channels tell the passes apart: over
// the bar nothing has red, over the white rest everything keeps full red.
class TextProgressFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(240, 60);
        QPalette pal = m_parent.palette();
        // None of the bar's own colours equals this one, so finding it inside the bar's area means
        // the bar painted nothing there.
        pal.setColor(QPalette::Window, QColor(1, 2, 3));
        m_parent.setPalette(pal);
        m_parent.setAutoFillBackground(true);
        // Created before the parent is shown, since Qt does not show children added to a parent
        // that is already visible.
        m_bar = new CTextProgressCtrl(&m_parent);
        m_bar->setGeometry(20, 20, 200, 24);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(16);
        m_bar->setFont(font);
        m_bar->SetBarColor(kBar);
        m_bar->SetBarTextColor(kBarText);
        m_bar->SetTextColor(kText);
        ASSERT_TRUE(test::ShowAndWait(m_parent));
    }
    QImage Shot() { return m_bar->grab().toImage(); }

    QWidget m_parent;
    CTextProgressCtrl* m_bar = nullptr;
};

// The bounding box of the text's ink (pixels that are neither fill colour).
QRect Ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = PixelRef(image, x, y);
            // White is the bar's background until one is set, so this box is only meaningful while
            // the background colour is unchanged.
            if (c != kBar && c != RGB(255, 255, 255))
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

}  // namespace

// ---- drawing ----------------------------------------------------------------

TEST_F(TextProgressFixture, HalfwayBarSplitsColoursAndItsText)
{
    m_bar->SetPos(50);
    const QImage shot = Shot();
    // The edge lies at 200 * 50 / 100 = 100, so columns 0 to 99 belong to the bar.
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(PixelRef(shot, x, 0), x < 100 ? kBar : RGB(255, 255, 255)) << x;
    EXPECT_EQ(m_bar->DisplayText(), QStringLiteral("50%"));

    bool barInk = false, restInk = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (x < 100) {
                // Bar and bar text both have red 0, so their blended glyph edges do too; any red
                // here would be the other text colour leaking over the edge.
                ASSERT_EQ(c.red(), 0) << "only the bar-text colour over the bar " << x << "," << y;
                barInk |= c.green() > 128;
            } else {
                // White and the text colour both have red 255, so every blend of the two keeps it.
                ASSERT_EQ(c.red(), 255) << "only the text colour over the rest " << x << "," << y;
                // Green falls from 255 in the white to 0 in the text, so a value below 128 is a
                // pixel mostly covered by ink.
                restInk |= c.green() < 128;
            }
        }
    EXPECT_TRUE(barInk && restInk) << "the edge runs through the text";

    const QRect ink = Ink(shot);
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR(ink.center().y(), 12, 3);
}

TEST_F(TextProgressFixture, TheRestTakesTheBackgroundColourAndTheTextStaysInItsColours)
{
    EXPECT_EQ(m_bar->GetBkColor(), RGB(255, 255, 255)) << "white until set";
    constexpr COLORREF kDark = RGB(20, 24, 30);
    m_bar->SetBkColor(kDark);
    m_bar->SetPos(25);
    const QImage shot = Shot();
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(PixelRef(shot, x, 0), x < 50 ? kBar : kDark) << x;
    bool restInk = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 100; x < 200; ++x)
            restInk |= PixelRef(shot, x, y) != kDark && shot.pixelColor(x, y).red() > 128;
    EXPECT_TRUE(restInk) << "the text over the rest is drawn in the text colour";
}

TEST_F(TextProgressFixture, BarWidthAndPercentFollowThePosition)
{
    struct Case {
        int lower, upper, pos, barWidth;
        const char* text;
    };
    // Widths and percentages drop their fraction: 459 of 1000 is 91.8 pixels and 45.9 percent,
    // giving 91 and "45%". The width stays within 0 to 200, but the percentage does not: -10 shows
    // "-10%" on an empty bar and 150 shows "150%" on a full one.
    const Case cases[] = {
        {0, 100, 0, 0, "0%"},     {0, 100, 100, 200, "100%"}, {0, 1000, 459, 91, "45%"}, {10, 20, 15, 100, "50%"},
        {0, 100, -10, 0, "-10%"}, {0, 100, 150, 200, "150%"}, {-50, 50, 0, 100, "50%"},  {0, 3, 1, 66, "33%"},
    };
    for (const Case& c : cases) {
        m_bar->SetRange(c.lower, c.upper);
        m_bar->SetPos(c.pos);
        EXPECT_EQ(m_bar->DisplayText(), QString::fromLatin1(c.text)) << c.pos;
        // The grab draws the bar afresh, so it does not matter whether SetPos repainted for this
        // case.
        const QImage shot = Shot();
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(PixelRef(shot, x, 0), x < c.barWidth ? kBar : RGB(255, 255, 255)) << c.pos << " at " << x;
    }
}

TEST_F(TextProgressFixture, OwnTextReplacesThePercentUntilCleared)
{
    m_bar->SetPos(30);
    m_bar->SetWindowText(QStringLiteral("Copying"));
    EXPECT_EQ(m_bar->DisplayText(), QStringLiteral("Copying"));
    const QRect withText = Ink(Shot());
    // A null string clears the own text, and the percentage of the current position returns.
    m_bar->SetWindowText(QString());
    EXPECT_EQ(m_bar->DisplayText(), QStringLiteral("30%"));
    EXPECT_LT(Ink(Shot()).width(), withText.width());

    m_bar->SetShowText(false);
    EXPECT_TRUE(Ink(Shot()).isEmpty());
}

TEST_F(TextProgressFixture, EmptyOrReversedRangeDrawsNothing)
{
    for (auto [lower, upper] : {std::pair{5, 5}, std::pair{10, 0}}) {
        m_bar->SetRange(lower, upper);
        m_bar->SetPos(7);  // no division by an empty range
        // The parent is grabbed instead of the bar, because only its image shows what lies under
        // an unpainted bar.
        const QImage shot = m_parent.grab().toImage();
        // This is the bar's centre in parent coordinates: 20 + 100 and 20 + 12.
        EXPECT_EQ(PixelRef(shot, 120, 32), RGB(1, 2, 3)) << "the parent shows through";
    }
}

TEST_F(TextProgressFixture, PositionsFarOutsideTheRangeStayDefined)
{
    // The distance from the lower bound to the position is 4294967295 here, and times 100 it is
    // far beyond an int. The percentage is expected to stop at INT_MAX, and at INT_MIN in the
    // mirrored case below.
    m_bar->SetRange(INT_MIN, INT_MIN + 1);
    m_bar->SetPos(INT_MAX);
    EXPECT_EQ(m_bar->DisplayText(), QStringLiteral("%1%").arg(INT_MAX));
    m_bar->SetRange(INT_MAX - 1, INT_MAX);
    m_bar->SetPos(INT_MIN);
    EXPECT_EQ(m_bar->DisplayText(), QStringLiteral("%1%").arg(INT_MIN));
    EXPECT_EQ(PixelRef(Shot(), 199, 0), RGB(255, 255, 255));
}

// ---- repaints ---------------------------------------------------------------

TEST_F(TextProgressFixture, RepaintsOnlyWhenTheBarsEdgeMoves)
{
    // A range of 1000 on 200 pixels gives five positions per pixel: 500 and 502 both end at 100,
    // while 505 ends at 101.
    m_bar->SetRange(0, 1000);
    test::PaintCounter paints(m_bar);
    // SetPos returns the position it replaces, here the initial 0.
    EXPECT_EQ(m_bar->SetPos(500), 0);
    EXPECT_EQ(paints.count, 1) << "painted at once";
    EXPECT_EQ(m_bar->SetPos(500), 500);
    EXPECT_EQ(m_bar->SetPos(502), 500) << "the same pixel width";
    EXPECT_EQ(paints.count, 1);
    m_bar->SetPos(505);
    EXPECT_EQ(paints.count, 2);

    m_bar->resize(300, 24);
    // The resize's own paint must be over before the count is taken, or it would be mistaken for
    // the one from SetPos.
    test::ProcessPosted();
    const int afterResize = paints.count;
    // The position is the same as before, so the repaint can only come from the changed width.
    m_bar->SetPos(505);
    EXPECT_EQ(paints.count, afterResize + 1) << "a resize makes the next position repaint";
}

TEST(TextProgress, RangeChangesRedrawNothingByThemselves)
{
    CTextProgressCtrl bar;
    bar.resize(100, 10);
    ASSERT_TRUE(test::ShowAndWait(bar));
    test::PaintCounter paints(&bar);
    bar.SetRange(0, 10);
    bar.SetBarColor(0x123456);
    EXPECT_EQ(paints.count, 0);
    // Neither bound is -1, so the checks below also prove that both values were written.
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
}

// ---- text -------------------------------------------------------------------

TEST(TextProgress, GetWindowTextCopiesWhatFitsAndTerminates)
{
    CTextProgressCtrl bar;
    bar.SetWindowText(QStringLiteral("Backup"));
    struct Case {
        int size;
        int copied;
        const char16_t* text;
    };
    // The size includes the terminator: 7 holds all six letters, 6 leaves room for "Backu", and 1
    // for the terminator alone. Zero and negative sizes must leave the buffer untouched.
    for (const Case& c : {Case{100, 6, u"Backup"}, Case{7, 6, u"Backup"}, Case{6, 5, u"Backu"}, Case{1, 0, u""},
                          Case{0, 0, nullptr}, Case{-3, 0, nullptr}}) {
        char16_t buffer[16];
        // The filler shows whether anything was written, and a missing terminator would let it run
        // into the compared string.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(bar.GetWindowText(buffer, c.size), c.copied) << c.size;
        if (c.text)
            EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << c.size;
        else
            EXPECT_EQ(buffer[0], u'#') << "nothing written for size " << c.size;
    }
    EXPECT_EQ(bar.GetWindowText(nullptr, 10), 0);
}
