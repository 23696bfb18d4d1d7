/*
 * Derives each element's rectangle from the view size, the constant record and the rectangles
 * already in the context, so a rule run too early would read an empty one. The view comes first
 * and the slider, list and body stack up from its bottom edge, while the map and grid share the
 * column at its right. The body is in screen coordinates: client-side rules take its width and
 * height, and only the index 0 rules for the map and G-sensor use its edges. Buttons come last,
 * because their rows hang on the final body size.
 */
#include "app/layout/LayoutItems.h"

#include "app/layout/ButtonTable.h"
#include "app/layout/ControlIds.h"

#include <algorithm>

namespace app {

namespace {

// The group list's height: its scale of the 640-pixel design height.
constexpr float kListScale = 0.25f;
constexpr int kListHeight = static_cast<int>(kListScale * 640);
// These add up to 380, the figure ColumnWidths subtracts; change both together.
constexpr std::array<int, kListColumns> kListBaseWidths{60, 50, 130, 70, 70};
constexpr int kMapSide = 928 - 640;  // less the view's x
constexpr int kProgressHeight = 20;

// Button rows: a step between buttons, widened to a wider skin frame so that
// neighbours never overlap.
int Pitch(int step, int width) { return std::max(step, width); }

WinRect Xywh(int x, int y, int w, int h) { return WinRect::FromXywh(x, y, w, h); }

struct ButtonRow {
    const LayoutContext& c;
    std::vector<PlacedButton>& out;

    // The returned reference holds only until the next Add, which may make the vector reallocate.
    PlacedButton& Add(int id, int x, int y, bool show)
    {
        const unsigned bitmap = ButtonBitmap(id, c.in.repeatMode);
        const QSize s = c.frameSize(bitmap);
        out.push_back({id, Xywh(x, y, s.width(), s.height()), bitmap, show});
        return out.back();
    }
    PlacedButton* Find(int id)
    {
        auto it = std::ranges::find(out, id, &PlacedButton::id);
        return it == out.end() ? nullptr : &*it;
    }
    QSize SizeOf(int id) const { return c.frameSize(ButtonBitmap(id, c.in.repeatMode)); }
    // A button already in the list keeps its size and show flag and just moves; one not yet there
    // is added with show false, so the layout does not force it visible.
    void Place(int id, int x, int y)
    {
        PlacedButton* b = Find(id);
        if (!b)
            b = &Add(id, x, y, false);
        b->rect = Xywh(x, y, b->rect.Width(), b->rect.Height());
    }
    // Left to right from x, each button at least `step` after the previous one.
    void Rightwards(int group, int x, int y, int step)
    {
        for (int id : ButtonGroupAt(group).buttons) {
            Place(id, x, y);
            x += Pitch(step, SizeOf(id).width());
        }
    }
    // Right to left: the first button at x, each next one ending at least
    // `step` before the previous one begins. topOf gives each button's y.
    template <class TopOf>
    void Leftwards(int group, int x, int step, TopOf topOf)
    {
        bool first = true;
        for (int id : ButtonGroupAt(group).buttons) {
            const QSize s = SizeOf(id);
            // x is a left edge, so the step back must cover this button's own width: from 886 with
            // step 25, a button 30 wide goes to 856 and ends at 886.
            if (!first)
                x -= Pitch(step, s.width());
            Place(id, x, topOf(s));
            first = false;
        }
    }
    int RowWidth(int group, int step) const
    {
        int w = 0;
        for (int id : ButtonGroupAt(group).buttons)
            w += Pitch(step, SizeOf(id).width());
        return w;
    }
};

}  // namespace

// An index outside the table gets the nearest end's size, while Index() still returns the raw
// value to the other rules.
ViewSize LayoutContext::Size() const { return sizes[std::clamp(in.viewSizeIndex, 0, 5)]; }

WinRect CiView::Calc(const LayoutContext& c)
{
    const ViewSize s = c.Size();
    UiPoint origin{1, 36};
    if (c.Index() == 0)
        origin = {0, 36};
    else if (c.in.listEnabled)
        origin = c.ui.m_ptView;
    return Xywh(origin.x, origin.y, s.width, s.height);
}

std::pair<unsigned, unsigned> CiSliderBar::Bitmaps(int viewWidth)
{
    if (viewWidth >= 1280)
        return {343, 346};
    if (viewWidth >= 848)
        return {342, 345};
    return {341, 344};
}

WinRect CiSliderBar::Calc(const LayoutContext& c)
{
    int top = c.V.bottom;
    int width = c.V.Width();
    if (c.Index() != 0) {
        if (c.in.gsensor.enabled) {
            if (c.GsensorBelowView())
                top += c.ui.m_nGsensorH;
            // The G-sensor width, but never past the view into the grid's column.
            width = std::min(c.ui.m_nGsensorW, c.V.Width());
        } else if (c.GsensorDocked()) {
            top += c.V.Height();
        }
    }
    return Xywh(c.V.left, top, width, c.ui.m_nSeekBarH);
}

std::array<int, kListColumns> CiFileList::ColumnWidths(int listWidth)
{
    // Two pixels are held back and the rest is split evenly, rounding down: a list 640 wide gives
    // 258 / 5 = 51 extra per column, 635 in all.
    const int extra = (listWidth - 380 - 2) / kListColumns;
    std::array<int, kListColumns> widths{};
    for (int i = 0; i < kListColumns; ++i)
        widths[i] = kListBaseWidths[i] + extra;
    return widths;
}

WinRect CiFileList::Calc(const LayoutContext& c)
{
    WinRect r = Xywh(c.V.left, c.V.bottom, c.V.Width(), kListHeight);
    // Only the top moves here, so the G-sensor window takes its 54 pixels out of the list, whereas
    // the slider below shifts both edges and keeps the height. With the view's bottom at 278 the
    // list runs from 343 to 449, and the body, which is measured from that bottom, does not grow
    // for the G-sensor.
    if (c.GsensorBelowView())
        r.top += c.ui.m_nGsensorH;
    if (c.ui.m_bSeekBar) {
        r.top += c.S.Height();
        r.bottom += c.S.Height();
    }
    return r;
}

bool CiFileGrid::Shown(const LayoutContext& c) { return c.in.gridEnabled && c.Index() >= 1 && c.Index() <= 5; }

int CiFileGrid::Width(const LayoutContext& c) { return c.in.listEnabled ? 288 - c.V.left : 292; }

WinRect CiFileGrid::Calc(const LayoutContext& c)
{
    const int gh = c.ui.m_nGsensorH;
    int top = c.V.top;
    int height = 0;
    if (c.in.listEnabled) {
        // The sum brings the grid level with the list's bottom: for a 640 x 240 view at y 38 with
        // the G-sensor docked below and the slider on, 240 + 54 + 11 + 106 = 411, which ends at
        // 449.
        height = c.V.Height() + (c.GsensorBelowView() ? gh : 0);
        if (c.ui.m_bSeekBar)
            height += c.S.Height() + c.L.Height();
        if (c.MapDockedVisible()) {
            top = c.V.top + c.M->Height();
            height -= c.M->Height();
        }
        // On a small screen the docked G-sensor window sits above the grid.
        if (c.in.smallScreen && c.GsensorDocked() && c.G) {
            // The height must be cut before top changes, because it loses the span from the old
            // top to the G-sensor's bottom; the grid's own bottom edge then stays put.
            height -= c.G->bottom - top;
            top = c.G->bottom;
        }
    } else {
        height = c.B.Height() - 84 + (c.GsensorDocked() ? gh : 0);
    }
    return Xywh(c.V.right, top, Width(c), height);
}

WinRect CiBody::Calc(const LayoutContext& c)
{
    const UiSet& ui = c.ui;
    const int below = ui.m_nSeekBarH + c.V.bottom + 48 + (c.GsensorDocked() ? ui.m_nGsensorH : 0);
    int w = 0, h = 0;
    switch (c.Index()) {
    case 0:
        w = c.V.Width();
        h = c.V.Height() + ui.m_nSeekBarH + 84;
        break;
    case 1:
        w = c.in.listEnabled ? ui.m_rcBody.w + 212 : c.V.Width() + 4 + (c.in.gridEnabled ? CiFileGrid::Width(c) : 0);
        h = c.in.listEnabled ? c.L.bottom + 56 : below;
        break;
    case 2:
        w = c.in.listEnabled ? ui.m_rcBody.w : 936;
        h = c.in.listEnabled ? c.L.bottom + 56 : below;
        break;
    default:
        // At index 5 with the list shown this is 280 + 640 + 16 = 936, the same width the record
        // gives the body.
        w = CiFileGrid::Width(c) + c.V.Width() + 16;
        h = c.L.bottom + 56;
        break;
    }
    // Pull the window back onto its screen (screen-local arithmetic).
    const QRect& s = c.in.screen;
    int x = c.in.bodyPos.x() - s.left();
    int y = c.in.bodyPos.y() - s.top();
    if (s.width() > 640 && s.width() < 2000) {
        int over = x + w - s.width();
        // A window too wide to fit by moving alone stops at x 1. On a screen 1024 wide, a 936
        // window at 200 is 112 over and moves to 88.
        if (over > 0)
            x = over > x ? 1 : x - over;
        over = y + h + 32 - s.height();
        if (over > 0)
            y = over > y ? 0 : y - over;
    }
    return Xywh(x + s.left(), y + s.top(), w, h);
}

std::optional<WinRect> CiGoogleMap::Calc(const LayoutContext& c)
{
    // No value for a floating map leaves M empty, and the grid then keeps the whole column.
    const SideWindow& map = c.in.map;
    if (!map.exists || !map.enabled || map.floatingFlag)
        return std::nullopt;
    if (c.Index() == 0)
        return WinRect{c.B.right - 300, 100, c.B.right - 10, 410};
    // The map is square; beside the list it measures 288 - 8 = 280, the grid's width.
    const int side = c.in.listEnabled ? kMapSide - c.ui.m_ptView.x : c.B.Width() - c.V.right - 2;
    return Xywh(c.V.right, c.V.top, side, side);
}

std::optional<WinRect> CiGSensor::Calc(const LayoutContext& c)
{
    const SideWindow& g = c.in.gsensor;
    if (!g.exists || !g.enabled)
        return std::nullopt;
    // A framed window's geometry is its client area, which stays this high.
    const int gh = c.ui.m_nGsensorH;
    // Unlike the map, a floating G-sensor still gets a rectangle: it keeps its position and takes
    // the new width. Otherwise index 0 puts it over the body, ending 48 above the bottom.
    if (c.Index() == 0) {
        if (g.floatingFlag)
            return Xywh(g.rect.left, g.rect.top, c.B.Width(), gh);
        return Xywh(c.B.left, c.B.bottom - gh - 48, c.B.Width(), gh);
    }
    if (g.framed)
        return Xywh(g.rect.left, g.rect.top, c.V.Width() - 3, gh);
    if (!c.in.smallScreen)
        return Xywh(c.V.left + 1, c.V.bottom, c.V.Width() - 3, gh);
    if (c.MapDockedVisible())
        return Xywh(c.M->left, c.M->bottom, c.M->Width(), gh);
    // Beside the view, no wider than the grid's column it sits over.
    return Xywh(c.V.right, c.V.top, std::min(300, CiFileGrid::Width(c)), gh);
}

WinRect CiProgressBar::Calc(const LayoutContext& c)
{
    // The bar covers the view's last 20 rows instead of taking space below it.
    const int width = c.Index() == 0 ? c.B.Width() - 2 : c.V.Width();
    return Xywh(c.V.left, c.V.bottom - kProgressHeight, width, kProgressHeight);
}

std::vector<PlacedButton> CiButton::Calc(const LayoutContext& c)
{
    const UiSet& ui = c.ui;
    const int top = c.B.Height() - kDesignBodyHeight;  // the bottom row follows the body's bottom
    std::vector<PlacedButton> out;
    ButtonRow row{c, out};
    // The run-time buttons go in first so that their show flags are set before the group rows move
    // them. The speed units stay at the top and skip the shift: a body 505 high gives top -247,
    // which takes y 720 to 473.
    for (int i = 0; i < kRunTimeButtonCount; ++i) {
        const int id = RunTimeButtonId(i);
        const bool speedUnit = id == kIdMph || id == kIdKmh;
        const UiPoint p = ui.m_ptBtn[i];
        row.Add(id, p.x, speedUnit ? p.y : p.y + top, LayoutShowsButton(id, ui.m_bGpsDef, ui.m_bGsensorBtn));
    }
    const int r0 = c.B.Width() - 50;
    row.Leftwards(0, r0, 25, [](QSize) { return 1; });
    const int channelsRight = c.V.right - (c.Index() == 0 ? 253 : 33);
    // A button taller than 16 rests on the view's top edge, while a shorter one starts 16 above
    // it.
    row.Leftwards(1, channelsRight, 25, [&](QSize s) { return c.V.top - std::max(16, s.height()); });
    row.Rightwards(2, 298, 720 + top, 45);
    row.Rightwards(3, 16, 720 + top, 45);
    // Both calls must use the same step, or the row would not end 16 short of the right edge.
    row.Rightwards(4, c.B.Width() - row.RowWidth(4, 24) - 16, ui.m_ptBtn[1].y + top, 24);
    return out;
}

}  // namespace app
