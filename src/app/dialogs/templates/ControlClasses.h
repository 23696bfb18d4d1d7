#pragma once
// The window class and style a control kind is stored with in a template.
#include <cstdint>

#include "app/dialogs/templates/DialogTemplate.h"

namespace app {

struct ControlClass {
    uint16_t ordinal;  // a predefined class, or 0 when `name` names it
    const char* name;  // the registered class name, or null
    uint32_t style;    // WS_CHILD, WS_VISIBLE and the kind's own bits
    uint32_t exStyle;
};

// The class and style of `item`, its flags applied.
ControlClass ClassOf(const DialogItem& item);

}  // namespace app
