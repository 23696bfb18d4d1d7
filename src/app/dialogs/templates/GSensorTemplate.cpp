// The G-sensor strip: drawn by the window itself, so the template holds no
// control. As wide as the view at the start-up size (640 - 3) and as high as
// its docked band.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

const DialogTemplate kGSensorTemplate = {
    dialog_id::kGSensor,
    "G-Sensor",
    winstyle::WS_POPUP | winstyle::WS_CAPTION | winstyle::WS_SYSMENU | winstyle::WS_THICKFRAME,
    0,
    0,
    0,
    DluX(637),
    DluY(54),
    {8, 400, 0, 1, "MS Shell Dlg"},
    {},
};

}  // namespace app
