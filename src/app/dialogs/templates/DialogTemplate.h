#pragma once
// A dialog of the program as a constant table in dialog units: the dialog's own
// box, caption, styles and font, then its controls in template order. The same
// table is serialized into the extended template layout (DialogTemplateWriter)
// and builds the dialog's widgets (DialogBuilder). Plain code, no Qt.
#include <cstdint>
#include <span>

namespace app {

// What widget a control is; each maps to one window class and style
// (ControlClasses.h) and to one widget.
enum class ControlKind : uint8_t {
    kPushButton,     // Button, BS_PUSHBUTTON
    kDefPushButton,  // Button, BS_DEFPUSHBUTTON
    kSkinButton,     // Button, BS_OWNERDRAW: controls::CVxSkinButton
    kRadioButton,    // Button, BS_AUTORADIOBUTTON
    kCheckBox,       // Button, BS_AUTOCHECKBOX
    kGroupBox,       // Button, BS_GROUPBOX
    kLabel,          // Static, SS_LEFT
    kIcon,           // Static, SS_ICON
    kPicture,        // Static, SS_BITMAP: controls::CTransStatic
    kView,           // Static, SS_BLACKRECT: a video view
    kHyperLink,      // Static, SS_NOTIFY: controls::CLabelHyperLink
    kEdit,           // Edit, ES_AUTOHSCROLL
    kPasswordEdit,   // Edit, ES_PASSWORD
    kDropList,       // ComboBox, CBS_DROPDOWNLIST (its height is the dropped list's)
    kColorList,      // SysListView32, report view: controls::CColorListCtrl
    kTextProgress,   // msctls_progress32: controls::CTextProgressCtrl
    kBitmapSlider,   // msctls_trackbar32: controls::CBitmapSlider
    kGrid,           // MFCGridCtrl: controls::CGridCtrl
};

// Style bits of one control beyond those of its kind.
inline constexpr uint32_t kHidden = 1u << 0;      // made without WS_VISIBLE
inline constexpr uint32_t kDisabled = 1u << 1;    // made with WS_DISABLED
inline constexpr uint32_t kGroupStart = 1u << 2;  // WS_GROUP: the first control of a group

struct DialogItem {
    ControlKind kind;
    int32_t id;            // -1 for labels nobody addresses
    int16_t x, y, cx, cy;  // dialog units
    const char* text;      // placeholder; the dialogs set their texts at run time
    uint32_t flags = 0;    // kHidden, kDisabled, kGroupStart
};

struct DialogFont {
    int16_t pointSize;  // 0: the template carries no font (no DS_SETFONT)
    uint16_t weight;
    uint8_t italic;
    uint8_t charset;
    const char* face;
};

struct DialogTemplate {
    uint32_t id;        // the template's resource id
    const char* title;  // placeholder caption
    uint32_t style;     // WS_* and DS_*; DS_SETFONT follows from the font
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    DialogFont font;
    std::span<const DialogItem> items;
};

}  // namespace app
