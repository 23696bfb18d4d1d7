/*
 * Translates Qt's key codes and held-button state into the numbers the input handlers receive.
 * Keys go through a range check and then a short linear table; buttons and modifiers are combined
 * bit by bit.
 */
#include "controls/base/VirtualKeys.h"

#include <array>
#include <utility>

namespace controls {

uint32_t VirtualKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint32_t>(qtKey);  // Qt numbers these as their ASCII capitals too
    // Several Qt keys may share one code: Backtab gives VK_TAB and the keypad's Enter gives
    // VK_RETURN, so handlers cannot tell them apart by code.
    static constexpr std::array<std::pair<int, uint32_t>, 20> kMap{{
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},   {Qt::Key_F2, VK_F2},
    }};
    for (const auto& [qt, vk] : kMap)
        if (qt == qtKey)
            return vk;
    // WinInputWidget skips OnKeyDown on 0 but can still send OnChar.
    return 0;
}

// The flags are independent: left button with Shift gives 0x05.
uint32_t MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

}  // namespace controls
