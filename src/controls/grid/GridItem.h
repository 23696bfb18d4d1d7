#pragma once
// The records between a grid and its owner: the cell description the owner
// hands to SetItem, and the notification the grid sends back.

#include "controls/base/NotifyCodes.h"
#include "controls/base/ColorRef.h"
#include "controls/grid/LogFont.h"

#include <QString>

#include <cstdint>

namespace controls {

class CGridCtrl;

// Which GridItem fields SetItem applies.
enum GridItemMask : uint32_t {
    GVIF_TEXT = 0x01,
    GVIF_IMAGE = 0x02,
    GVIF_PARAM = 0x04,
    GVIF_STATE = 0x08,
    GVIF_BKCLR = 0x10,
    GVIF_FGCLR = 0x20,
    GVIF_FORMAT = 0x40,
    GVIF_FONT = 0x80,
    GVIF_MARGIN = 0x100,
};

// Holds a QString, so it stays inside the interface layer and is never
// written anywhere as bytes.
struct GridItem {
    int row = 0;
    int col = 0;
    uint32_t mask = 0;
    uint32_t nState = 0;
    uint32_t nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = 0;
    COLORREF crFgClr = 0;
    intptr_t lParam = 0;
    LOGFONT lfFont;
    uint32_t nMargin = 0;
    QString strText;
};

#pragma pack(push, 1)
struct GridNotify {
    CGridCtrl* hwndFrom;  // [0x00] the grid
    uintptr_t idFrom;     // [0x08] the grid's control id
    uint32_t code;        // [0x10] notification code
    int32_t iRow;         // [0x14] row concerned, -1 for none
    int32_t iColumn;      // [0x18] column concerned, -1 for none
};
#pragma pack(pop)
static_assert(sizeof(void*) == 8, "GridNotify's offsets assume 64-bit pointers");
static_assert(sizeof(GridNotify) == 28, "GridNotify is the owner's notification record");

// Owner messages: a notification record in lParam, or a click command.
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t BN_CLICKED = 0;

}  // namespace controls
