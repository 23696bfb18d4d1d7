#pragma once
// Cell state bits, text format flags and the "no colour set" value shared by
// the grid and its cells.

#include "controls/base/ColorRef.h"

#include <QtGlobal>

#include <cstdint>

namespace controls {

// A cell colour of this value is unset: the cell's default cell supplies it.
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

enum GridCellState : uint32_t {
    CELL_FOCUSED = 0x01,
    CELL_SELECTED = 0x02,
    CELL_DROPHILITED = 0x04,
    CELL_READONLY = 0x08,
    CELL_FIXED = 0x10,
    CELL_FIXEDROW = 0x20,
    CELL_FIXEDCOL = 0x40,
    CELL_MODIFIED = 0x80,
};

// Text layout flags in the numbering the cells store.
enum DrawTextFormat : uint32_t {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

// Which grid lines the grid is set to show; heading cells draw their edges
// unless it is GVL_NONE.
enum GridLines : int {
    GVL_NONE = 0,
    GVL_HORZ = 1,
    GVL_VERT = 2,
    GVL_BOTH = 3,
};

// Editor styles derived from a cell's alignment.
enum EditStyle : uint32_t {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
};

// "Not set" for a cell's format and margin (the same value, so one test serves both).
constexpr uint32_t kUnsetFormat = 0xFFFFFFFFu;
constexpr uint32_t kUnsetMargin = kUnsetFormat;

// Scroll bars and scroll codes with their Windows values, which the owner's
// messages carry.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr uint32_t SB_HORZ_BIT = 1u;
constexpr uint32_t SB_VERT_BIT = 2u;
constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINELEFT = 0;
constexpr uint32_t SB_LINEDOWN = 1;
constexpr uint32_t SB_LINERIGHT = 1;
constexpr uint32_t SB_PAGEUP = 2;
constexpr uint32_t SB_PAGELEFT = 2;
constexpr uint32_t SB_PAGEDOWN = 3;
constexpr uint32_t SB_PAGERIGHT = 3;
constexpr uint32_t SB_THUMBPOSITION = 4;
constexpr uint32_t SB_THUMBTRACK = 5;
constexpr uint32_t SB_TOP = 6;
constexpr uint32_t SB_LEFT = 6;
constexpr uint32_t SB_BOTTOM = 7;
constexpr uint32_t SB_RIGHT = 7;
constexpr uint32_t SB_ENDSCROLL = 8;

// Which keys a control takes from its dialog.
constexpr uint32_t DLGC_WANTARROWS = 0x01;
constexpr uint32_t DLGC_WANTTAB = 0x02;
constexpr uint32_t DLGC_WANTCHARS = 0x80;

// Edit commands routed to the grid from menus and accelerators.
constexpr uint32_t ID_EDIT_COPY = 0xE122;
constexpr uint32_t ID_EDIT_CUT = 0xE123;
constexpr uint32_t ID_EDIT_PASTE = 0xE125;
constexpr uint32_t ID_EDIT_SELECT_ALL = 0xE12A;

// Mouse modes of the grid.
enum GridMouseMode : int {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
};

}  // namespace controls

// A call with arguments the caller should never pass: reported in the debug
// output, and the call goes on with its documented release behaviour.
#define GRID_CHECK(cond)                                                    \
    do {                                                                    \
        if (!(cond))                                                        \
            qWarning("%s:%d: check failed: %s", __FILE__, __LINE__, #cond); \
    } while (0)
