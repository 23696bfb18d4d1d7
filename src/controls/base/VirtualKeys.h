#pragma once
// Key and mouse-button codes in the numbering the controls' handlers use.

#include <Qt>
#include <cstdint>

namespace controls {

enum VirtualKey : uint32_t {
    VK_LBUTTON = 0x01,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_ADD = 0x6B,
    VK_F2 = 0x71,
};

enum MouseKeyFlag : uint32_t {
    MK_LBUTTON = 0x01,
    MK_RBUTTON = 0x02,
    MK_SHIFT = 0x04,
    MK_CONTROL = 0x08,
};

// Returns the virtual-key code of a Qt key: letters and digits as their upper-case
// character, the keys above as listed, 0 for keys without a code.
uint32_t VirtualKeyFromQt(int qtKey);

// Returns the MK_ flags of the buttons and modifiers held.
uint32_t MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

}  // namespace controls
