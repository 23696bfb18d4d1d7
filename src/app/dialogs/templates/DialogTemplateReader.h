#pragma once
// Reads a dialog template in the extended layout (DialogTemplateLayout.h) from
// bytes that may come from anywhere: every field is checked against what is
// there, and nothing past the end is read. Plain code without Qt or other
// dependencies, so that the fuzz build links it alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/dialogs/templates/DialogTemplateLayout.h"

namespace app {

// The template in `bytes`, or nothing when they are not a whole extended
// template; `error` (when given) then says what is wrong and where.
std::optional<TemplateLayout> ReadDialogTemplate(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace app
