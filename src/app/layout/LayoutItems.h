#pragma once
// The laid-out elements of the main window, each with its rule (`Calc`) as a
// pure function of the inputs and of the elements computed before it.
// ComputeLayout runs them in dependency order: view, slider, list, body, map,
// G-sensor, grid, progress, buttons, extras.

#include "app/layout/LayoutInputs.h"

namespace app {

struct LayoutContext {
    const UiSet& ui;
    const ViewSizeTable& sizes;
    const LayoutInputs& in;
    const FrameSizeOf& frameSize;
    WinRect V;                 // view
    WinRect S;                 // seek slider
    WinRect L;                 // group list
    WinRect B;                 // body, screen coordinates
    std::optional<WinRect> M;  // map, when placed
    std::optional<WinRect> G;  // G-sensor, when placed

    int Index() const { return in.viewSizeIndex; }
    ViewSize Size() const;
    bool GsensorDocked() const { return in.gsensor.Docked(); }
    bool MapDockedVisible() const { return in.map.Docked() && M.has_value(); }
    // The G-sensor window sits below the view (not beside it) when docked.
    bool GsensorBelowView() const { return GsensorDocked() && !in.smallScreen; }
};

struct CiView {
    static WinRect Calc(const LayoutContext& c);
};
struct CiSliderBar {
    static WinRect Calc(const LayoutContext& c);
    // Channel and active-channel bitmaps for the view width.
    static std::pair<unsigned, unsigned> Bitmaps(int viewWidth);
};
struct CiFileList {
    static WinRect Calc(const LayoutContext& c);
    static std::array<int, kListColumns> ColumnWidths(int listWidth);
};
struct CiFileGrid {
    static bool Shown(const LayoutContext& c);
    static int Width(const LayoutContext& c);
    static WinRect Calc(const LayoutContext& c);
};
struct CiBody {
    static WinRect Calc(const LayoutContext& c);
};
struct CiGoogleMap {
    static std::optional<WinRect> Calc(const LayoutContext& c);
};
struct CiGSensor {
    static std::optional<WinRect> Calc(const LayoutContext& c);
};
struct CiProgressBar {
    static WinRect Calc(const LayoutContext& c);
};
struct CiButton {
    static std::vector<PlacedButton> Calc(const LayoutContext& c);
};

}  // namespace app
