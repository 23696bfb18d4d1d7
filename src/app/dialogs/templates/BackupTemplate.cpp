// "BackUp": the recordings of a group with check boxes, the ticked size, and
// the hidden channel choice.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

using K = ControlKind;
using namespace backup_id;

// The table itself hides just kButton1005 and kStatic1022; the channel box and its radio buttons
// are built visible. kButton1005 spans 190 to 245 across, inside the channel box's 150 to 245, so
// showing both makes them overlap.
const DialogItem kItems[] = {
    {K::kColorList, kClipList, 7, 7, 300, 118, ""},
    {K::kCheckBox, kSaveAll, 7, 133, 70, 12, "SaveAll"},
    {K::kLabel, kSizeLabel, 82, 135, 90, 10, "0   MB"},
    {K::kPushButton, kSaveFile, 250, 131, 57, 16, "SaveFile"},
    {K::kPushButton, kButton1005, 190, 131, 55, 16, "OK", kHidden},
    {K::kLabel, kStatic1022, 7, 145, 120, 8, "", kHidden},
    {K::kGroupBox, kChannelGroup, 150, 126, 95, 24, "Channel Selection"},
    {K::kRadioButton, kChannel1, 154, 136, 28, 10, "Channel 1", kGroupStart},
    {K::kRadioButton, kChannel2, 184, 136, 28, 10, "Channel 2"},
    {K::kRadioButton, kChannelBoth, 214, 136, 28, 10, "Channel 1+2"},
};

}  // namespace

// There is no WS_CAPTION here, so a window made from the serialized form has no title bar, though
// the builder still sets the window title.
const DialogTemplate kBackupTemplate = {
    dialog_id::kBackup,
    "BackUp",
    winstyle::WS_POPUP | winstyle::WS_SYSMENU,
    0,
    0,
    0,
    314,
    154,
    {8, 400, 0, 1, "MS Shell Dlg"},
    kItems,
};

}  // namespace app
