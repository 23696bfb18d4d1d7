// "Select Disk": a card drive, one AVI file or a folder, and the card's password.
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

using K = ControlKind;
using namespace source_id;

// These boxes are already in dialog units, so they do not go through PixelItem. LayoutOf keeps the
// order of the entries. The rightmost controls end at 241 (191 + 50 and 220 + 21) and the lowest
// at 106 (92 + 14), inside the 251 x 114 dialog.
const DialogItem kItems[] = {
    {K::kRadioButton, kDisk, 10, 10, 40, 10, "DISK", kGroupStart},
    {K::kDropList, kDriveCombo, 55, 8, 130, 80, ""},
    {K::kDefPushButton, kApply, 191, 92, 50, 14, "Open"},
    {K::kPasswordEdit, kPassword, 105, 29, 80, 13, ""},
    {K::kLabel, kStaticId, 55, 31, 48, 9, "Password:"},
    {K::kEdit, kFileEdit, 55, 51, 160, 13, ""},
    {K::kPushButton, kFileBrowse, 220, 51, 21, 13, "..."},
    {K::kRadioButton, kFile, 10, 53, 40, 10, "FILE"},
    {K::kRadioButton, kPath, 10, 72, 40, 10, "PATH"},
    {K::kEdit, kFolderEdit, 55, 70, 160, 13, ""},
    {K::kPushButton, kFolderBrowse, 220, 70, 21, 13, "..."},
};

}  // namespace

// DS_SETFONT is left out of the style because LayoutOf adds it for the nonzero point size.
const DialogTemplate kSourceTemplate = {
    dialog_id::kSource,
    "Select Disk",
    winstyle::WS_POPUP | winstyle::WS_CAPTION | winstyle::WS_SYSMENU | winstyle::DS_MODALFRAME,
    0,
    0,
    0,
    251,
    114,
    {8, 400, 0, 1, "Microsoft Sans Serif"},
    kItems,
};

}  // namespace app
