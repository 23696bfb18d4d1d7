#pragma once
// Notification codes in the list-view numbering that owners test against; the
// list and the grid send the same codes for their clicks and item changes.

#include <cstdint>

namespace controls {

constexpr uint32_t NM_CLICK = static_cast<uint32_t>(-2);
constexpr uint32_t NM_DBLCLK = static_cast<uint32_t>(-3);
constexpr uint32_t NM_RCLICK = static_cast<uint32_t>(-5);
constexpr uint32_t LVN_ITEMCHANGING = static_cast<uint32_t>(-100);
constexpr uint32_t LVN_ITEMCHANGED = static_cast<uint32_t>(-101);
constexpr uint32_t LVN_BEGINLABELEDITW = static_cast<uint32_t>(-175);
constexpr uint32_t LVN_ENDLABELEDITW = static_cast<uint32_t>(-176);

}  // namespace controls
