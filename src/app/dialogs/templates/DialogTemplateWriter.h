#pragma once
// Turns the program's dialog tables into templates in the extended layout, the
// form the dialog scaler reads back. Plain code, no Qt.
#include <cstdint>
#include <vector>

#include "app/dialogs/templates/DialogTemplate.h"
#include "app/dialogs/templates/DialogTemplateLayout.h"

namespace app {

// The layout a table stands for: its styles with DS_SETFONT when it has a font,
// each control with its kind's class and style.
TemplateLayout LayoutOf(const DialogTemplate& table);

// The bytes of `layout`; its font is written exactly when `layout.hasFont`,
// which must agree with DS_SETFONT in its style for the bytes to read back.
std::vector<uint8_t> WriteDialogTemplate(const TemplateLayout& layout);

}  // namespace app
