// The main window. Its layout places every control in pixels at run time; the
// template holds them where that layout puts them at the start-up display size
// (the 640 x 240 view at (8, 38), the list below the seek bar, the grid right
// of the view, the button rows along the bottom of the 936 x 752 window).
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

using K = ControlKind;

// The skin's button frames: transport 45 x 24, title bar 26 x 18.
constexpr int kButtonW = 45, kButtonH = 24, kTitleW = 26, kTitleH = 18;
constexpr int kRowY = 720;

const DialogItem kItems[] = {
    PixelItem(K::kColorList, kIdGroupList, 8, 289, 640, 160, ""),
    PixelItem(K::kView, kIdView1, 8, 38, 640, 240, ""),
    PixelItem(K::kView, kIdView2, 8, 38, 640, 240, "", kHidden),
    PixelItem(K::kSkinButton, kIdOpen, 16, kRowY, kButtonW, kButtonH, "OPEN"),
    PixelItem(K::kSkinButton, kIdStop, 343, kRowY, kButtonW, kButtonH, "STOP"),
    PixelItem(K::kSkinButton, kIdPlay, 388, kRowY, kButtonW, kButtonH, "PLAY"),
    PixelItem(K::kSkinButton, kIdFast, 433, kRowY, kButtonW, kButtonH, "FAST"),
    PixelItem(K::kSkinButton, kIdSlow, 298, kRowY, kButtonW, kButtonH, "SLOW"),
    PixelItem(K::kSkinButton, kIdSave, 106, kRowY, kButtonW, kButtonH, "SAVE"),
    PixelItem(K::kSkinButton, kIdSnapshot, 61, kRowY, kButtonW, kButtonH, "SNAPSHOT"),
    PixelItem(K::kSkinButton, kIdToolbox, 196, kRowY, kButtonW, kButtonH, "TOOLBOX"),
    PixelItem(K::kSkinButton, kIdMinimize, 850, 1, kTitleW, kTitleH, ""),
    PixelItem(K::kSkinButton, kIdClose, 876, 1, kTitleW, kTitleH, ""),
    PixelItem(K::kTextProgress, kIdProgress, 8, 258, 640, 20, "", kHidden),
    PixelItem(K::kGrid, kIdGrid, 648, 38, 280, 411, ""),
    PixelItem(K::kBitmapSlider, kIdSeekBar, 8, 278, 640, 11, ""),
    PixelItem(K::kBitmapSlider, kIdVolumeBar, 560, 727, 100, 13, ""),
    PixelItem(K::kHyperLink, kIdLink, 700, 727, 100, 13, "", kHidden),
};

}  // namespace

const DialogTemplate kMainTemplate = {
    dialog_id::kMain,
    "V7Urazoz",
    winstyle::WS_POPUP | winstyle::WS_SYSMENU | winstyle::WS_CLIPSIBLINGS,
    0,
    0,
    0,
    DluX(936),
    DluY(752),
    {8, 400, 0, 1, "MS Shell Dlg"},
    kItems,
};

}  // namespace app
