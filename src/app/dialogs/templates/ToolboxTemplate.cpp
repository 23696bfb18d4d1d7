// "ToolBox": format and firmware upload, the card password, map provider,
// speed test, language, time zone and about. The dialog places most of these
// at fixed pixel positions of a 705 x 290 client area when it opens; the
// template holds them there already, and the rest around them.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

using K = ControlKind;
using namespace toolbox_id;

const DialogItem kItems[] = {
    // Format and firmware, left half.
    PixelItem(K::kGroupBox, kFormatGroup, 8, 8, 334, 142, "Format Card and Firmware Upload"),
    PixelItem(K::kDropList, kDriveCombo, 15, 32, 100, 120, ""),
    PixelItem(K::kPushButton, kFormatCard, 15, 70, 100, 26, "Format Card"),
    PixelItem(K::kPushButton, kFwUpload, 15, 110, 100, 26, "FW Upload"),
    PixelItem(K::kGroupBox, kFwUploadGroup, 130, 58, 200, 84, "FW_upload"),
    PixelItem(K::kPushButton, kUpload120, 142, 78, 176, 24, "Upload to 120M"),
    PixelItem(K::kPushButton, kUpload125, 142, 108, 176, 24, "Upload to 125M"),
    PixelItem(K::kTextProgress, kProgress, 195, 242, 200, 20, "", kHidden),
    // Password, right half.
    PixelItem(K::kGroupBox, kPasswordGroup, 350, 8, 347, 142, "Password Setting"),
    PixelItem(K::kLabel, kOldLabel, 360, 35, 140, 16, "Old Password:"),
    PixelItem(K::kPasswordEdit, kOldPassword, 505, 32, 180, 21, ""),
    PixelItem(K::kLabel, kNewLabel, 360, 63, 140, 16, "New Password:"),
    PixelItem(K::kPasswordEdit, kNewPassword, 505, 60, 180, 21, ""),
    PixelItem(K::kLabel, kConfirmLabel, 360, 91, 140, 16, "Confirm New Password:"),
    PixelItem(K::kPasswordEdit, kConfirmPassword, 505, 88, 180, 21, ""),
    PixelItem(K::kPushButton, kSetPassword, 505, 116, 180, 26, "Setting to card"),
    // The bottom row of small groups.
    PixelItem(K::kGroupBox, kMapGroup, 10, 160, 150, 76, "Map options"),
    PixelItem(K::kDropList, kMapCombo, 15, 180, 140, 80, ""),
    PixelItem(K::kPushButton, kMapApply, 45, 210, 80, 22, "Apply"),
    PixelItem(K::kGroupBox, kSpeedGroup, 170, 160, 170, 76, "SD card speed test"),
    PixelItem(K::kPushButton, kSpeedTest, 225, 195, 60, 26, "Test"),
    PixelItem(K::kGroupBox, kLanguageGroup, 350, 160, 130, 76, "Language"),
    PixelItem(K::kDropList, kLanguageCombo, 355, 180, 120, 160, ""),
    PixelItem(K::kPushButton, kLanguageApply, 380, 210, 80, 22, "Apply"),
    PixelItem(K::kLabel, kTimeZone, 490, 180, 207, 16, ""),
    PixelItem(K::kPushButton, kAbout, 540, 210, 100, 26, "About"),
};

}  // namespace

const DialogTemplate kToolboxTemplate = {
    dialog_id::kToolbox,
    "ToolBox",
    winstyle::WS_POPUP | winstyle::WS_CAPTION | winstyle::WS_SYSMENU | winstyle::DS_MODALFRAME,
    0,
    0,
    0,
    DluX(705),
    DluY(290),
    {8, 400, 0, 1, "MS Shell Dlg"},
    kItems,
};

}  // namespace app
