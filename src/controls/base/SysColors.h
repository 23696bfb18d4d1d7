#pragma once
// The system colour table the controls read their default colours from, with
// the values of a classic desktop theme; tests may replace entries.

#include "controls/base/ColorRef.h"

namespace controls {

enum SysColorIndex : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

// Returns the colour of a table entry, 0 for an index outside the table.
COLORREF GetSysColor(int index);
// Replaces one entry until ResetSysColors(); indexes outside the table are ignored.
void SetSysColor(int index, COLORREF colour);
void ResetSysColors();

}  // namespace controls
