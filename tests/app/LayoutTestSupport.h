#pragma once
// Shared pieces of the layout tests: button frame sizes (the built-in skin's,
// or a fixed set whose title buttons are 25 wide and small buttons 16 high),
// the inputs of typical windows, and the set of elements a window shows.

#include "app/layout/ButtonTable.h"
#include "app/layout/ControlIds.h"
#include "app/layout/DockRules.h"
#include "app/layout/LayoutInputs.h"
#include "controls/SkinBitmaps.h"

#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace controls {

inline bool operator==(const WinRect& a, const WinRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const WinRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace controls

namespace app::test {

inline QSize SkinFrames(unsigned bitmap)
{
    const QImage strip = controls::LoadSkinBitmap(bitmap);
    return {strip.width() / 4, strip.height()};
}

// Frames that fit the rules' own steps exactly.
inline QSize CompactFrames(unsigned bitmap)
{
    switch (bitmap) {
    case 151:
    case 155: return {25, 18};
    case 202:
    case 203: return {32, 16};
    case 224: return {16, 16};
    case 189:
    case 149:
    case 152:
    case 153:
    case 154:
    case 159:
    case 160:
    case 161:
    case 162:
    case 1005: return {45, 24};
    default: return {24, 16};
    }
}

inline QRect Screen(int w, int h) { return {0, 0, w, h}; }

inline LayoutInputs Inputs(int index, QRect screen = Screen(1920, 1080), QPoint bodyPos = {100, 100})
{
    LayoutInputs in;
    in.viewSizeIndex = index;
    in.screen = screen;
    in.smallScreen = screen.size() == QSize(1024, 768);
    in.bodyPos = bodyPos;
    return in;
}

inline SideWindow DockedWindow(WinRect rect = WinRect::FromXywh(0, 0, 300, 300))
{
    return {true, true, false, false, rect};
}

// A window the user floated, at a screen rectangle.
inline SideWindow FloatingWindow(WinRect rect) { return {true, true, true, true, rect}; }

inline LayoutResult Layout(const LayoutInputs& in, const FrameSizeOf& frames = CompactFrames, const UiSet& ui = {})
{
    return ComputeLayout(ui, kViewSizes, in, frames);
}

// The side window as a full relayout leaves it (docked, or floated at index 0).
inline SideWindow AfterDock(int index, SideWindow w)
{
    const DockDecision d = DecideDock(index, w, DockState::None);
    if (d.action == DockAction::Undock)
        w.framed = true;
    if (d.action == DockAction::Dock)
        w.framed = false;
    w.floatingFlag = d.floatingFlag;
    return w;
}

struct Shown {
    std::string name;
    WinRect rect;
};

inline bool TemplateButton(int id)
{
    return id < kRunTimeButtonFirst || id >= kRunTimeButtonFirst + kRunTimeButtonCount;
}

// What a window shows in its client area after this layout: the laid-out
// elements, the buttons the template or the layout shows, the docked side
// windows, and the pictures the GPS panel puts at fixed places.
inline std::vector<Shown> ShownElements(const LayoutResult& r, const LayoutInputs& in)
{
    std::vector<Shown> out{{"view", r.view},
                           {"slider", r.slider},
                           {"volume icon", r.volumeIcon},
                           {"volume bar", r.volumeBar},
                           {"logo", WinRect::FromXywh(6, 3, 120, 30)},
                           {"gps state", WinRect::FromXywh(200, 12, 36, 24)},
                           {"compass", WinRect::FromXywh(658, 11, 36, 24)}};
    if (r.listShown)
        out.push_back({"list", r.list});
    if (r.gridShown)
        out.push_back({"grid", r.grid});
    if (r.map && in.map.Docked())
        out.push_back({"map", *r.map});
    if (r.gsensor && in.gsensor.Docked())
        out.push_back({"gsensor", *r.gsensor});
    for (const PlacedButton& b : r.buttons)
        if (b.show || TemplateButton(b.id))
            out.push_back({"button " + std::to_string(b.id), b.rect});
    return out;
}

inline bool Overlap(const WinRect& a, const WinRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline std::string Describe(const WinRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

}  // namespace app::test
