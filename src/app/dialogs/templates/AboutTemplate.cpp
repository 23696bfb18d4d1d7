// The about box: icon, version line, a second line and OK.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

using K = ControlKind;
using namespace about_id;

// kHidden1123 carries no kHidden flag, so it is built visible with an empty text. kGroupStart on
// OK adds WS_GROUP to the serialized item; the widget builder heeds that flag for radio buttons
// alone.
const DialogItem kItems[] = {
    {K::kIcon, kStaticId, 11, 14, 21, 20, ""},
    {K::kLabel, kVersion, 42, 12, 180, 8, "Version"},
    {K::kLabel, kSecondLine, 42, 26, 180, 8, "Copyright"},
    {K::kHyperLink, kLink, 42, 40, 120, 8, ""},
    {K::kLabel, kHidden1123, 42, 52, 120, 8, ""},
    {K::kDefPushButton, kIdOk, 178, 50, 50, 14, "OK", kGroupStart},
};

}  // namespace

// The template holds a span over kItems, not a copy, so the array must have static lifetime.
const DialogTemplate kAboutTemplate = {
    dialog_id::kAbout,
    "About",
    winstyle::WS_POPUP | winstyle::WS_CAPTION | winstyle::WS_SYSMENU | winstyle::DS_MODALFRAME,
    0,
    0,
    0,
    235,
    70,
    {8, 400, 0, 1, "MS Shell Dlg"},
    kItems,
};

}  // namespace app
