// The colour list and its header: what the header paints, where the rows start,
// and the list behaviour the dialogs rely on.
#include "controls/CColorListCtrl.h"
#include "controls/SkinBitmaps.h"
#include "controls/base/SysColors.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace controls;
using controls::test::PixelRef;

namespace {

// A fresh list with control id 1034 and columns 120 and 100 pixels wide is built for each test,
// and what it tells its owner is collected in `seen` as pairs of message and lParam. The tests
// fill it, act on it, then compare `seen`, item data or grabbed pixels with what the dialogs
// expect.
class ColorListTest : public testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<CColorListCtrl>(nullptr, 1034);
        list->resize(400, 200);
        list->SetExtendedStyle(LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_REGIONAL);
        list->InsertColumn(0, QStringLiteral("ID"), 120);
        list->InsertColumn(1, QStringLiteral("StartTime"), 100);
        // The callback stands in for the parent dialog: wParam must carry the list's control id,
        // and lParam, which the tests read as the row, is kept for them. The zero answer is what a
        // dialog returns for a notification it has no special reply to.
        list->SetOwner(&owner, [this](const ControlMessage& m) {
            EXPECT_EQ(m.wParam, 1034u);
            seen.emplace_back(m.msg, m.lParam);
            return intptr_t{0};
        });
    }

    QImage HeaderShot()
    {
        // The header gets its final geometry when the list is shown, so this has to come before
        // the grab. EXPECT is used because ASSERT returns without a value and would not compile in
        // a function that returns an image.
        EXPECT_TRUE(test::ShowAndWait(*list));
        return list->header()->grab().toImage();
    }

    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            // Numbers are padded to three digits and counted from one, so row 0 reads "001" and
            // row 2 "003". The image index cycles 0, 1, 2, 0, which puts a different image on each
            // of the first three rows.
            list->InsertItem(i, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), i % 3);
            list->SetItemText(i, 1, QStringLiteral("2026/12/21"));
        }
        // Drops whatever the filling itself reported, so that a test can compare `seen` exactly
        // with the messages of its own actions.
        seen.clear();
    }

    QRect RowRect(int row) { return list->visualItemRect(list->topLevelItem(row)); }

    QObject owner;
    std::unique_ptr<CColorListCtrl> list;
    std::vector<std::pair<uint32_t, intptr_t>> seen;
};

}  // namespace

// --- header ----------------------------------------------------------------

TEST_F(ColorListTest, HeaderIsTwentyFivePixelsAndRowsStartBelowIt)
{
    Fill(3);
    ASSERT_TRUE(test::ShowAndWait(*list));
    EXPECT_EQ(list->header()->height(), 25);
    // Measured from the header's own top, so a frame around the list does not change the result.
    EXPECT_EQ(list->viewport()->geometry().top() - list->header()->geometry().top(), 25);

    CColorListCtrl plain(nullptr, 1019);  // the backup dialog's list, header not owner-drawn
    plain.InsertColumn(0, QStringLiteral("ID"), 80);
    plain.resize(200, 100);
    ASSERT_TRUE(test::ShowAndWait(plain));
    EXPECT_EQ(plain.header()->height(), 25);
    EXPECT_FALSE(plain.Header().IsOwnerDraw(0));
}

TEST_F(ColorListTest, OwnerDrawnHeaderPaintsGradientAndLightEdges)
{
    const COLORREF top = RGB(160, 160, 172), bottom = RGB(96, 96, 100);
    list->SetHeaderOwnerDraw();
    list->SetHeaderGradient(top, bottom);
    // Turning on owner drawing and a gradient must leave the outline colour at its black default.
    EXPECT_EQ(list->GetOutlineColor(), 0u);
    const QImage shot = HeaderShot();
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Strip k (k = 1 at the bottom) of a 25-row gradient: bottom + (top - bottom) * k / 25.
    auto row = [&](int y) {
        const int k = 25 - y;
        // Integer division, as in the gradient itself. Row 24 gives k = 1: 96 + 64/25 = 98 and 100
        // + 72/25 = 102. Row 0 would give k = 25 and the top colour exactly, but the light edge
        // lies over it.
        return RGB(96 + 64 * k / 25, 96 + 64 * k / 25, 100 + 72 * k / 25);
    };
    EXPECT_EQ(PixelRef(shot, 110, 0), light) << "top edge";
    EXPECT_EQ(PixelRef(shot, 0, 12), light) << "left edge";
    // The first column is 120 pixels wide, so x = 120 is the first pixel of the second item.
    EXPECT_EQ(PixelRef(shot, 120, 12), light) << "second item's left edge";
    // x = 115 lies near the right end of the first item, clear of the short heading "ID" and of
    // both light edges, so the plain gradient shows there.
    for (int y : {1, 5, 12, 20, 24})
        EXPECT_EQ(PixelRef(shot, 115, y), row(y)) << "row " << y;
    EXPECT_EQ(PixelRef(shot, 115, 24), RGB(98, 98, 102)) << "one step from the bottom colour";
    // Text in the header text colour, 5 pixels in from the left.
    bool white = false;
    // The scan starts at 1 in both directions because column 0 and row 0 belong to the light
    // edges. No white in columns 1 to 4 proves the indent; the next scan proves that text is there
    // at all.
    for (int x = 1; x < 5; ++x)
        for (int y = 1; y < 24; ++y)
            EXPECT_NE(PixelRef(shot, x, y), 0xFFFFFFu) << x << "," << y;
    for (int x = 5; x < 40 && !white; ++x)
        for (int y = 1; y < 24 && !white; ++y)
            white = PixelRef(shot, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(white) << "heading text drawn";
}

TEST_F(ColorListTest, FlatHeaderUsesFillColourAndClipsLongText)
{
    list->SetHeaderOwnerDraw();
    list->SetHeaderBkColor(RGB(0x10, 0x20, 0x30));
    list->SetHeaderTextColor(RGB(255, 255, 255));
    // The second item now starts at x = 60, well before the first heading would end if it were not
    // clipped.
    list->setColumnWidth(0, 60);
    list->headerItem()->setText(0, QStringLiteral("A heading far wider than its item"));
    // With no heading of its own, the second item can show foreign pixels only if the first
    // heading spills into it.
    list->headerItem()->setText(1, QString());
    const QImage shot = HeaderShot();
    EXPECT_EQ(PixelRef(shot, 58, 2), RGB(0x10, 0x20, 0x30));
    const QImage whole = list->grab().toImage();
    // The header must also be opaque when it is painted as part of the list, not just when it is
    // grabbed alone; the colour comparison that follows would not show a missing alpha.
    EXPECT_EQ(qAlpha(whole.pixel(list->header()->x() + 30, list->header()->y() + 3)), 255);
    EXPECT_EQ(PixelRef(whole, list->header()->x() + 30, list->header()->y() + 3), RGB(0x10, 0x20, 0x30))
        << "the same inside the list";
    EXPECT_EQ(PixelRef(shot, 0, 0), 0u) << "outlined with the painter's pen";
    // Starts at 61 and at row 1 to step over the outline of the second item, which is black and
    // would fail the comparison.
    for (int x = 61; x < 90; ++x)
        for (int y = 1; y < 24; ++y)
            ASSERT_EQ(PixelRef(shot, x, y), RGB(0x10, 0x20, 0x30))
                << "text ran into the next item at " << x << "," << y;
}

TEST_F(ColorListTest, DarkEdgesLieJustOutsideTheItem)
{
    // Right and bottom edges are drawn on the rectangle's exclusive edges, so the
    // neighbouring item (or the header's end) covers them.
    list->SetHeaderGradient(RGB(200, 200, 200), RGB(100, 100, 100));
    // The canvas is larger than the 50 x 25 item, so column 50 and row 25, the first ones outside
    // it, can be examined. In a real header the neighbour would cover them.
    QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The painter lives in its own block so that it has finished with the image before pixels
        // are read.
        QPainter p(&image);
        list->Header().DrawItem(p, WinRect::FromXywh(0, 0, 50, 25), 0);
    }
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(PixelRef(image, 50, 0), dark);
    EXPECT_EQ(PixelRef(image, 50, 24), dark);
    EXPECT_EQ(PixelRef(image, 10, 25), dark);
    // This pixel still has the black of the canvas: the bottom line stops short of its left end.
    EXPECT_EQ(PixelRef(image, 0, 25), 0u) << "lines leave out their end pixel";
    EXPECT_EQ(PixelRef(image, 49, 0), light);
    EXPECT_EQ(PixelRef(image, 0, 24), light);
    // The lowest strip is one step of 25 up from the bottom colour: 100 + 100 * 1 / 25 = 104.
    EXPECT_EQ(PixelRef(image, 49, 24), RGB(104, 100 + 4, 104)) << "gradient inside";
}

// --- list behaviour ----------------------------------------------------------

TEST_F(ColorListTest, RowsCarryTextImagesAndCheckBoxes)
{
    list->SetImageList(LoadSkinBitmap(165));
    EXPECT_EQ(list->GetImageCount(), 8);
    Fill(4);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("003"));
    EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("2026/12/21"));
    EXPECT_EQ(list->GetItemImage(1), 1);
    EXPECT_FALSE(list->topLevelItem(1)->icon(0).isNull());
    // There are four rows and two columns, so row 9 and column 5 do not exist. Writing there is
    // refused with false, and reading gives an empty string.
    EXPECT_FALSE(list->SetItemText(9, 0, QStringLiteral("x")));
    EXPECT_FALSE(list->SetItemText(0, 5, QStringLiteral("x")));
    EXPECT_EQ(list->GetItemText(9, 0), QString());

    EXPECT_FALSE(list->GetCheck(0)) << "no row is ticked at first";
    EXPECT_TRUE(list->SetCheck(2, true));
    EXPECT_TRUE(list->GetCheck(2));
    // Ticking a box from code notifies the owner just as a user's click would, once and with the
    // row, so a dialog must expect the message during its own changes.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, intptr_t>>{{LVN_ITEMCHANGED, 2}}));
    EXPECT_FALSE(list->SetCheck(7, true));

    EXPECT_EQ(list->InsertItem(99, QStringLiteral("end")), 4) << "past the end appends";
    // Inserting at the front shifts the rest by one: "001" moves to row 1 and the ticked row 2 to
    // row 3. Check state belongs to the item, not to the row number.
    EXPECT_EQ(list->InsertItem(0, QStringLiteral("first"), 2), 0);
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("001"));
    EXPECT_TRUE(list->GetCheck(3)) << "the ticked row moved down with its text";
    EXPECT_EQ(list->GetItemImage(0), 2);

    // Leaving out the check box style removes the check state from the items instead of hiding it,
    // which is why the tick on row 3 is gone when the style comes back.
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(list->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid()) << "check boxes gone";
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list->GetCheck(3)) << "back, unticked";
    EXPECT_TRUE(list->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());

    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // With no rows left, an image query answers -1, which cannot be mistaken for image 0.
    EXPECT_EQ(list->GetItemImage(0), -1);
}

TEST_F(ColorListTest, SelectionAndFocusFindTheFirstRow)
{
    Fill(5);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), -1);
    list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 3);
    // The search begins after the given row, so starting at 3 does not find row 3 again. That lets
    // a caller walk the selection by passing in the last result, with -1 to begin.
    EXPECT_EQ(list->GetNextItem(3, LVNI_SELECTED), -1);
    // The third argument is a mask of the bits to change. State 0 under the selected mask clears
    // the selection and leaves the focus where it was.
    list->SetItemState(3, 0, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
    // Row 3 has the focus but is no longer selected, so with both flags given one of them is
    // enough for a match.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 3) << "still focused";
    EXPECT_FALSE(list->SetItemState(8, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(ColorListTest, ClicksNotifyTheOwnerAfterTheItemChange)
{
    Fill(5);
    ASSERT_TRUE(test::ShowAndWait(*list));
    // The row's rectangle spans both columns, so 60 pixels right of its centre falls in the second
    // one, away from the check box. Selecting from there relies on the full-row style.
    const QPoint onRow2 = RowRect(2).center() + QPoint(60, 0);
    seen.clear();  // taking the focus makes row 0 current
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow2);
    // Further item changes may come in between, so just the first and last messages are fixed. The
    // assertion also keeps `front` and `back` off an empty vector.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), (std::pair<uint32_t, intptr_t>{LVN_ITEMCHANGED, 2}));
    EXPECT_EQ(seen.back(), (std::pair<uint32_t, intptr_t>{NM_CLICK, 2}));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);

    seen.clear();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow2);
    // Row 2 is already current and selected, so no item change comes first, and the double click
    // is not reported as a click as well.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, intptr_t>>{{NM_DBLCLK, 2}}));
}

TEST_F(ColorListTest, StoredColoursKeepTheirValues)
{
    EXPECT_EQ(list->StoredColor(0), 0x000080u);
    EXPECT_EQ(list->StoredColor(5), 0x0000FFu);
    // The four setters fill slots 0 to 3 in the order text 1, background 1, text 2, background 2;
    // the loop reads them back as 1 to 4. Slot 4 has to stay untouched.
    list->SetTextColor1(1);
    list->SetBkColor1(2);
    list->SetTextColor2(3);
    list->SetBkColor2(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->StoredColor(i), static_cast<COLORREF>(i + 1));
    EXPECT_EQ(list->StoredColor(4), 0xFFFFFFu);
    list->SetTextColor(RGB(128, 0, 0));
    // A COLORREF keeps red in its low byte, unlike Qt's colour values, so a pure red share shows
    // whether the channels were swapped on the way.
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(128, 0, 0));
}

// The blank image of a plain row lets the row's own colour show, also on the
// selected row and when the list is disabled (as it is while a job runs).
TEST_F(ColorListTest, BlankRowImageShowsTheRowColour)
{
    list->SetImageList(LoadSkinBitmap(165));
    Fill(3);  // images 0 (blank), 1 (padlock), 2 (damaged)
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(test::ShowAndWait(*list));
    // Asks the style where it places the icon in a row. The option has to name the check box, icon
    // and text as the row has them, because the check box pushes the icon to the right.
    auto iconRect = [&](int row) {
        QStyleOptionViewItem opt;
        opt.initFrom(list.get());
        opt.rect = list->visualRect(list->model()->index(row, 0));
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                       QStyleOptionViewItem::HasDisplay;
        opt.decorationSize = list->iconSize();
        opt.icon = list->topLevelItem(row)->icon(0);
        opt.text = list->topLevelItem(row)->text(0);
        return list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, list.get());
    };
    for (const bool enabled : {true, false}) {
        list->setEnabled(enabled);
        const QImage shot = list->viewport()->grab().toImage();
        test::SaveShot(shot, enabled ? QStringLiteral("list-enabled.png") : QStringLiteral("list-disabled.png"));
        // Row 2 is the counter-check: if icons were not drawn, or the rectangle were wrong, row 0
        // would pass without proving anything.
        for (const int row : {0, 2}) {
            const QRect icon = iconRect(row);
            // An empty rectangle would skip the loops and leave the count at zero, which row 0
            // would take for success.
            ASSERT_FALSE(icon.isEmpty());
            // A spot of the same line right of the row's texts shows the row's colour.
            const int spotX = list->columnWidth(0) + list->columnWidth(1) - 3;
            int differing = 0;
            for (int y = icon.top(); y <= icon.bottom(); ++y)
                for (int x = icon.left(); x <= icon.right(); ++x)
                    differing += PixelRef(shot, x, y) != PixelRef(shot, spotX, y);
            if (row == 0)
                EXPECT_EQ(differing, 0) << (enabled ? "enabled" : "disabled") << ": the blank image is a box";
            else
                EXPECT_GT(differing, 20) << "the damaged image is drawn";
        }
    }
}
