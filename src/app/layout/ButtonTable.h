#pragma once
// The main window's buttons as the layout sees them: their skin bitmaps, the
// placement groups, which run-time buttons the layout shows, and their tooltips.

#include <span>

namespace app {

// The skin bitmap of a button; the repeat button's follows the repeat mode
// (1 = on). 0 for an id the layout gives no bitmap.
unsigned ButtonBitmap(int id, int repeatMode);

struct ButtonGroup {
    std::span<const int> buttons;  // in slot order
};

// Groups 0 to 4: title, channels, transport, file, tools.
constexpr int kButtonGroupCount = 5;
ButtonGroup ButtonGroupAt(int group);

// Whether the layout shows the run-time button; the others keep their state.
// gps and gsensorButton are the layout record's m_bGpsDef and m_bGsensorBtn.
bool LayoutShowsButton(int id, bool gps, bool gsensorButton);

struct ToolTipEntry {
    int id;
    unsigned text;        // string id, 0 when `literal` holds the text
    const char* literal;  // a fixed text, or a format for `text` ("%s 180°")
    bool createOnly;      // set once and kept through language changes
};

// The tooltips in the order they are registered.
std::span<const ToolTipEntry> ToolTipTable();

// String ids of the display-size button's tooltip: the switch offers the other size.
constexpr unsigned kTipLargeSize = 32796;
constexpr unsigned kTipSmallSize = 32794;
constexpr unsigned kTipOnRepeat = 150;
constexpr unsigned kTipOffRepeat = 151;

}  // namespace app
