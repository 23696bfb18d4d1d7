/*
 * Serves colours from one table shared by the whole process, so a replaced entry affects later
 * reads everywhere until the reset.
 */
#include "controls/base/SysColors.h"

#include <array>

namespace controls {

namespace {

constexpr int kCount = 31;

std::array<COLORREF, kCount> DefaultTable()
{
    // Entries not assigned below stay 0, which reads as black.
    std::array<COLORREF, kCount> t{};
    t[COLOR_WINDOW] = RGB(255, 255, 255);
    t[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
    t[COLOR_HIGHLIGHT] = RGB(0, 120, 215);
    t[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
    t[COLOR_BTNFACE] = RGB(240, 240, 240);
    t[COLOR_BTNSHADOW] = RGB(160, 160, 160);
    t[COLOR_GRAYTEXT] = RGB(109, 109, 109);
    t[COLOR_BTNTEXT] = RGB(0, 0, 0);
    t[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
    t[COLOR_3DDKSHADOW] = RGB(105, 105, 105);
    t[COLOR_3DLIGHT] = RGB(227, 227, 227);
    return t;
}

// Built on first use, so colours can be read even while other static objects are being
// initialised. There is no locking around later changes.
std::array<COLORREF, kCount>& Table()
{
    static std::array<COLORREF, kCount> table = DefaultTable();
    return table;
}

}  // namespace

COLORREF GetSysColor(int index) { return index >= 0 && index < kCount ? Table()[index] : 0; }

void SetSysColor(int index, COLORREF colour)
{
    if (index >= 0 && index < kCount)
        Table()[index] = colour;
}

void ResetSysColors() { Table() = DefaultTable(); }

}  // namespace controls
