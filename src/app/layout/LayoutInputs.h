#pragma once
// What the main window's layout is computed from, and what it computes. Every
// rectangle is in the main window's client coordinates except the body's and
// those of a side window with its own frame, which are screen coordinates.

#include "app/layout/UiSet.h"
#include "controls/base/WinRect.h"

#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace app {

using controls::WinRect;

// The map or the G-sensor window as the layout sees it.
struct SideWindow {
    bool exists = false;        // the window has been created
    bool enabled = false;       // the element takes part in the layout
    bool floatingFlag = false;  // the user wants it floating
    bool framed = false;        // it is a window of its own now (caption and sizing frame)
    WinRect rect;               // where it is now

    bool Docked() const { return exists && !framed; }
};

struct LayoutInputs {
    int viewSizeIndex = kStartViewSizeIndex;
    QRect screen{0, 0, 1920, 1080};  // the screen the main window is on
    bool smallScreen = false;
    QPoint bodyPos;  // the main window's screen position
    bool gridEnabled = true;
    bool listEnabled = true;
    SideWindow map;
    SideWindow gsensor;
    int repeatMode = 0;
};

// Frame size (one state of the strip) of a button's skin bitmap.
using FrameSizeOf = std::function<QSize(unsigned bitmap)>;

struct PlacedButton {
    int id = 0;
    WinRect rect;
    unsigned bitmap = 0;
    bool show = false;  // the layout shows it; otherwise it keeps its state
};

constexpr int kListColumns = 5;

struct LayoutResult {
    WinRect body;  // screen coordinates
    WinRect view;
    WinRect progress;
    WinRect slider;
    unsigned sliderChannel = 0;
    unsigned sliderActive = 0;
    WinRect list;
    bool listShown = false;
    std::array<int, kListColumns> listColumns{};
    WinRect grid;
    bool gridShown = false;
    std::optional<WinRect> map;      // set when the map window is placed
    std::optional<WinRect> gsensor;  // set when the G-sensor window is placed
    std::vector<PlacedButton> buttons;
    WinRect volumeIcon;
    WinRect volumeBar;

    const PlacedButton* Button(int id) const;
};

// The whole layout for these inputs, as a relayout leaves it.
LayoutResult ComputeLayout(const UiSet& ui, const ViewSizeTable& sizes, const LayoutInputs& in,
                           const FrameSizeOf& frameSize);

}  // namespace app
