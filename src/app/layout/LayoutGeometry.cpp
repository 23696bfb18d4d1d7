/*
 * Runs the element rules in order and stores each rectangle in both the result and the shared
 * context, because later rules read what earlier ones found: the list needs the slider, the body
 * needs the list, and the grid needs the map and the G-sensor.
 */
#include "app/layout/LayoutInputs.h"
#include "app/layout/LayoutItems.h"

#include <algorithm>

namespace app {

const PlacedButton* LayoutResult::Button(int id) const
{
    // The pointer leads into the vector, so adding or removing buttons can leave it dangling.
    auto it = std::ranges::find(buttons, id, &PlacedButton::id);
    return it == buttons.end() ? nullptr : &*it;
}

LayoutResult ComputeLayout(const UiSet& ui, const ViewSizeTable& sizes, const LayoutInputs& in,
                           const FrameSizeOf& frameSize)
{
    LayoutContext c{ui, sizes, in, frameSize, {}, {}, {}, {}, {}, {}};
    LayoutResult r;
    c.V = r.view = CiView::Calc(c);
    c.S = r.slider = CiSliderBar::Calc(c);
    std::tie(r.sliderChannel, r.sliderActive) = CiSliderBar::Bitmaps(c.Size().width);
    c.L = r.list = CiFileList::Calc(c);
    r.listShown = in.listEnabled && in.viewSizeIndex != 0;
    r.listColumns = CiFileList::ColumnWidths(c.L.Width());
    c.B = r.body = CiBody::Calc(c);
    c.M = r.map = CiGoogleMap::Calc(c);
    c.G = r.gsensor = CiGSensor::Calc(c);
    r.gridShown = CiFileGrid::Shown(c);
    r.grid = r.gridShown ? CiFileGrid::Calc(c)
                         : WinRect::FromXywh(ui.m_rcGrid.x, ui.m_rcGrid.y, ui.m_rcGrid.w, ui.m_rcGrid.h);
    r.progress = CiProgressBar::Calc(c);
    r.buttons = CiButton::Calc(c);
    // Only the body's height is usable here, since its edges are screen coordinates; a height of
    // 752 gives y 726.
    const int y = c.B.Height() - 26;
    r.volumeIcon = WinRect::FromXywh(540, y, 16, 16);
    r.volumeBar = WinRect::FromXywh(560, y + 1, 100, 13);
    return r;
}

}  // namespace app
