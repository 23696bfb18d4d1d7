#pragma once
// The main window's constant layout record and the six display sizes of the
// video view. Both are plain values: the layout object owns its copies, and
// the few fields that change at run time (the body height by the screen rule,
// the speed-unit buttons' x by the GPS panel) change in that copy only.

#include "controls/base/ColorRef.h"

#include <array>

namespace app {

using controls::COLORREF;
using controls::RGB;

struct UiPoint {
    int x = 0;
    int y = 0;
};

struct UiXywh {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct UiSet {
    bool m_bGpsDef = true;      // GPS panel, compass, map and KML buttons
    bool m_bMapDef = false;     // "GoogleMap" "Enable" when the settings file lacks it
    bool m_bGsensorBtn = true;  // shows the G-sensor button
    bool m_bGsensorDef = true;  // G-sensor window wanted at start; "GSensor" "Enable" default
    bool m_bSeekBar = true;     // the seek slider is shown and the list and grid make room for it
    UiXywh m_rcBody{0, 0, 936, 752};
    UiPoint m_ptView{8, 38};  // view origin while the group list is shown
    int m_nSeekBarH = 11;
    UiXywh m_rcGrid{8, 526, 200, 100};
    UiPoint m_ptMap{800, 8};  // first map origin; the map starts 300 x 300
    int m_nGsensorW = 848;
    int m_nGsensorH = 54;
    UiXywh m_rcGpsText{170, 12, 36, 24};
    UiXywh m_rcCompass{658, 12, 36, 24};
    COLORREF m_crListText = RGB(0, 0, 0);
    COLORREF m_crGridText2 = RGB(255, 255, 255);
    COLORREF m_crGridBk2 = RGB(128, 128, 128);
    COLORREF m_crProgBar = RGB(22, 27, 63);
    COLORREF m_crProgBk = RGB(255, 255, 255);
    COLORREF m_crProgText = RGB(0, 0, 0);
    COLORREF m_crProgBarText = RGB(255, 255, 255);
    COLORREF m_crListText1 = RGB(0, 0, 0);
    COLORREF m_crListBk1 = RGB(255, 255, 204);
    COLORREF m_crListText2 = RGB(0, 0, 0);
    COLORREF m_crListBk2 = RGB(255, 204, 204);
    COLORREF m_crViewBk = RGB(0, 0, 0);
    COLORREF m_crGsensorBk = RGB(20, 20, 40);
    UiPoint m_ptMinBtn{850, 1};
    UiPoint m_ptCloseBtn{876, 1};
    // Positions of the run-time buttons 1112 + i; 7 and 8 are the speed units.
    std::array<UiPoint, 16> m_ptBtn{{{154, 720},
                                     {744, 720},
                                     {792, 720},
                                     {816, 720},
                                     {896, 720},
                                     {872, 720},
                                     {848, 720},
                                     {710, 19},
                                     {710, 19},
                                     {768, 720},
                                     {720, 720}}};
};

// The bottom row of buttons sits at this y of m_ptBtn while the body is this
// high; a taller or shorter body moves the row by the difference.
constexpr int kDesignBodyHeight = 752;

struct ViewSize {
    int width = 0;
    int height = 0;
};

using ViewSizeTable = std::array<ViewSize, 6>;

constexpr ViewSizeTable kViewSizes{{{1280, 720}, {848, 480}, {640, 360}, {1280, 480}, {848, 320}, {640, 240}}};

// Index 5 is where the window starts; the display-size switch alternates 5 and 4.
constexpr int kStartViewSizeIndex = 5;

}  // namespace app
