/*
 * Maps a control to the Win32 class and style bits its template item is stored with. KindClass
 * supplies the class and the bits fixed by the kind, then ClassOf adds those that every child
 * needs and those the item's flags ask for.
 */
#include "app/dialogs/templates/ControlClasses.h"

#include "app/dialogs/templates/WinStyles.h"

namespace app {

using namespace winstyle;

namespace {

ControlClass KindClass(ControlKind kind)
{
    // Goes to the kinds the user can operate from the keyboard. Group boxes, static kinds and the
    // progress bar go without it, so Tab passes over them.
    constexpr uint32_t tab = WS_TABSTOP;
    switch (kind) {
    case ControlKind::kPushButton: return {kClassButton, nullptr, BS_PUSHBUTTON | tab, 0};
    case ControlKind::kDefPushButton: return {kClassButton, nullptr, BS_DEFPUSHBUTTON | tab, 0};
    case ControlKind::kSkinButton: return {kClassButton, nullptr, BS_OWNERDRAW | tab, 0};
    case ControlKind::kRadioButton: return {kClassButton, nullptr, BS_AUTORADIOBUTTON | tab, 0};
    case ControlKind::kCheckBox: return {kClassButton, nullptr, BS_AUTOCHECKBOX | tab, 0};
    case ControlKind::kGroupBox: return {kClassButton, nullptr, BS_GROUPBOX, 0};
    case ControlKind::kLabel: return {kClassStatic, nullptr, SS_LEFT, 0};
    case ControlKind::kIcon: return {kClassStatic, nullptr, SS_ICON, 0};
    case ControlKind::kPicture: return {kClassStatic, nullptr, SS_BITMAP, 0};
    // Without SS_NOTIFY a static control does not tell its parent about clicks; the view and the
    // hyperlink ask for it.
    case ControlKind::kView: return {kClassStatic, nullptr, SS_BLACKRECT | SS_NOTIFY, 0};
    case ControlKind::kHyperLink: return {kClassStatic, nullptr, SS_LEFT | SS_NOTIFY, 0};
    case ControlKind::kEdit: return {kClassEdit, nullptr, ES_AUTOHSCROLL | WS_BORDER | tab, 0};
    case ControlKind::kPasswordEdit: return {kClassEdit, nullptr, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | tab, 0};
    case ControlKind::kDropList: return {kClassComboBox, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | tab, 0};
    // From here on the classes have no predefined ordinal, so ordinal is 0 and the registered name
    // is used.
    case ControlKind::kColorList:
        return {0, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | tab, WS_EX_CLIENTEDGE};
    case ControlKind::kTextProgress: return {0, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 0};
    case ControlKind::kBitmapSlider: return {0, "msctls_trackbar32", TBS_BOTH | TBS_NOTICKS | tab, 0};
    case ControlKind::kGrid: return {0, "MFCGridCtrl", WS_BORDER | tab, 0};
    }
    // A value outside the enum is stored as a plain label, matching what
    // DialogBuilder::MakeControl falls back to.
    return {kClassStatic, nullptr, SS_LEFT, 0};
}

}  // namespace

ControlClass ClassOf(const DialogItem& item)
{
    ControlClass c = KindClass(item.kind);
    c.style |= WS_CHILD;
    // This flag works in reverse: it withholds a bit where the others add one, so an item with no
    // flags is visible.
    if (!(item.flags & kHidden))
        c.style |= WS_VISIBLE;
    if (item.flags & kDisabled)
        c.style |= WS_DISABLED;
    if (item.flags & kGroupStart)
        c.style |= WS_GROUP;
    return c;
}

}  // namespace app
