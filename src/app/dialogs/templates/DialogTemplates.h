#pragma once
// Every dialog template of the program.
#include <cstdint>
#include <span>

#include "app/dialogs/templates/DialogIds.h"
#include "app/dialogs/templates/DialogTemplate.h"

namespace app {

extern const DialogTemplate kAboutTemplate;    // 100
extern const DialogTemplate kMainTemplate;     // 102
extern const DialogTemplate kMapTemplate;      // 165
extern const DialogTemplate kGSensorTemplate;  // 183
extern const DialogTemplate kBackupTemplate;   // 186
extern const DialogTemplate kToolboxTemplate;  // 207
extern const DialogTemplate kSourceTemplate;   // 210

// All of them, by ascending id.
std::span<const DialogTemplate* const> AllDialogTemplates();
// The template `id`, or null.
const DialogTemplate* FindDialogTemplate(uint32_t id);

// Dialog units of a position measured in pixels at 96 dpi with the program's
// dialog font (8-point Microsoft Sans Serif: base units 5 x 13), rounded, for
// templates whose controls the window places in pixels.
constexpr int16_t DluX(int px) { return static_cast<int16_t>((px * 4 * 2 + 5) / (5 * 2)); }
constexpr int16_t DluY(int px) { return static_cast<int16_t>((px * 8 * 2 + 13) / (13 * 2)); }

// A control given by its pixel box.
constexpr DialogItem PixelItem(ControlKind kind, int32_t id, int x, int y, int width, int height, const char* text,
                               uint32_t flags = 0)
{
    return {kind, id, DluX(x), DluY(y), DluX(width), DluY(height), text, flags};
}

}  // namespace app
