// The map window: the embedded page fills it, so the template holds no control.
// 300 x 300 pixels, as the layout docks it.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

const DialogTemplate kMapTemplate = {
    dialog_id::kMap,
    "Map",
    winstyle::WS_POPUP | winstyle::WS_CAPTION | winstyle::WS_SYSMENU | winstyle::WS_THICKFRAME,
    0,
    0,
    0,
    DluX(300),
    DluY(300),
    {8, 400, 0, 1, "MS Shell Dlg"},
    {},
};

}  // namespace app
