// The main window's set-up: the controls it adds to the template's, their
// looks, the layout, the side windows the settings ask for, and the engine's
// controller and player with the video views they draw into.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/layout/ScreenRules.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/CVxSkinButton.h"
#include "controls/MaskedBitmap.h"
#include "controls/SkinBitmaps.h"
#include "app/views/CColorCStatic.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/qt/QtOwnerSink.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

namespace app {

using controls::RGB;

namespace {

// The bits add up as 0x2 + 0x4 + 0x20 + 0x200, in the order the names are given.
constexpr uint32_t kListStyles = 0x226;  // sub-item images, check boxes, full-row select, regional

// One heading of the group list: `text` is a string id that SetUpGroupList passes to LoadUiString,
// `width` goes to InsertColumn unchanged.
struct ListColumn {
    unsigned text;
    int width;
};
constexpr ListColumn kListColumnsAtStart[] = {{102, 180}, {171, 80}, {103, 172}, {170, 120}, {169, 120}};

constexpr QPoint kLogoAt{6, 3};
constexpr int kLogoId = 0xFFFF;

}  // namespace

// The order matters: the engine's controller must exist before the player is made on it, the
// layout before any side window is placed, and all of these before the card search, which may load
// a list at once.
bool CZRPLAYDlg::OnInitDialog()
{
    CVxSkinDialog::OnInitDialog();
    DoDataExchange();
    // The screen the rules work from: the one the window is on, unless the
    // layout was given one.
    const QSize screen = m_layout.Screen().isEmpty() ? ScreenGeometryOf(this).size() : m_layout.Screen().size();
    m_display.screenWidth = screen.width();
    m_display.screenHeight = screen.height();
    setWindowIcon(m_look.icon);
    // Comes before SetUpGroupList, which loads the column headings once and keeps them as text.
    m_settings.ReadLanguageId();
    CDialogScaler scaler;
    scaler.Apply(DialogResources::Builtin(), this, dialog_id::kMain, 96.0);
    CreateRunTimeButtons();
    // Runs a second time because the run-time buttons did not exist at the first call.
    DoDataExchange();
    SetUpEngine();
    SetUpGrid();
    SetUpGroupList();
    SetUiState(0, 0);
    SetUpSkin();
    CreateLogo();
    CreateLayout();
    // Nothing plays before a source is open: PLAY offers to play.
    m_playback.notPlaying = 1;
    m_playback.tempPause = 0;
    // Needs CreateLayout done: OpenSideWindow registers its window with m_layout and repositions
    // everything.
    OpenSideWindowsFromSettings();
    m_load.timeZoneWritten = 0;
    SetUpBars();
    m_layout.Reposition(true);
    // The player is built on the controller SetUpEngine put in slot 0; OnDestroy takes them down
    // in the reverse order, player first.
    m_playback.player = ZR_CreatePlayer(m_slots.slot[0]);
    // With 'C' set even before a card is found, CloseCurrentSource and OnDestroy take their
    // stop-and-close branch from the start.
    m_source.kind = 'C';
    ZR_SetOptions(1, 0);
    m_playback.rotate = false;
    // The player is told as well as the flag, so the two agree when OnRotate next flips the flag
    // and sends it on.
    ZR_SetRotate180(0);
    ConnectCommands();
    setAcceptDrops(true);
    if (QWidget* open = Control(kIdOpen))
        open->setFocus();
    m_playback.keepAspect = true;
    // Must stay behind the player, grid and list set-up: a card that loads goes through
    // FinishLoad, which uses groupList and grid without a null check.
    StartupCardSearch();
    if (m_controls.groupList)
        m_controls.groupList->setFocus();
    return true;
}

void CZRPLAYDlg::SetUpEngine()
{
    ZRCtrl* ctrl = m_slots.slot[0] = ZR_CreateCtrl();
    m_sink = std::make_unique<platform::QtOwnerSink>(this);
    // The engine gets a plain pointer while m_sink keeps ownership. The sink must outlive the
    // controller, and it does: the destructor's body runs OnDestroy before the members are
    // released.
    ZR_SetOwner(ctrl, m_sink.get());
    // The cast gives null when the view is absent or is no VideoWindow, and that null is passed on
    // as it is.
    auto* first = dynamic_cast<platform::VideoWindow*>(m_controls.views[0]);
    auto* second = dynamic_cast<platform::VideoWindow*>(m_controls.views[1]);
    ZR_SetVideoWindows(ctrl, first, second);
    // Only the first view shows the engine's picture and answers the mouse.
    if (auto* view = dynamic_cast<CColorCStatic*>(m_controls.views[0])) {
        view->SetOwner(this);
        view->SetBkColor(controls::ToQColor(m_layout.Ui().m_crViewBk));
    }
}

// The window is each button's Qt parent and so deletes it; the 10 by 10 geometry only holds until
// the layout places the button.
void CZRPLAYDlg::CreateRunTimeButtons()
{
    for (int i = 0; i < kRunTimeButtonCount; ++i) {
        auto* b = new controls::CVxSkinButton(this);
        SetControlId(b, RunTimeButtonId(i));
        b->setGeometry(0, 0, 10, 10);
        b->hide();  // the layout shows the ones it shows
    }
}

void CZRPLAYDlg::SetUpGrid()
{
    if (controls::CGridCtrl* grid = m_controls.grid) {
        grid->SetGradientColors(RGB(96, 96, 128), RGB(32, 32, 32));
        grid->SetBorderColors(RGB(96, 96, 96), RGB(0, 0, 0));
    }
}

void CZRPLAYDlg::SetUpGroupList()
{
    controls::CColorListCtrl* list = m_controls.groupList;
    if (!list)
        return;
    list->SetExtendedStyle(kListStyles);
    list->SetImageList(controls::LoadSkinBitmap(165));
    list->SetTextColor(m_look.listText);
    list->SetHeaderGradient(RGB(160, 160, 172), RGB(96, 96, 100));
    for (const ListColumn& c : kListColumnsAtStart)
        list->InsertColumn(-1, QString::fromStdString(LoadUiString(c.text)), c.width);
    list->SetHeaderOwnerDraw();
}

void CZRPLAYDlg::SetUpSkin()
{
    SetCorners(11, 11);
    SetBackground(148);
    const UiXywh& body = m_layout.Ui().m_rcBody;
    setGeometry(body.x, body.y, body.w, body.h);
}

void CZRPLAYDlg::CreateLogo()
{
    auto* logo = new controls::CTransStatic(this);
    SetControlId(logo, kLogoId);
    const QImage bitmap = controls::LoadNamedSkinBitmap(QStringLiteral("logo"));
    logo->SetBitmap(bitmap);
    logo->setGeometry(QRect(kLogoAt, bitmap.size()));
    logo->show();
    m_controls.logo = logo;
}

void CZRPLAYDlg::CreateLayout()
{
    auto* icon = new controls::CTransStatic(this);
    icon->SetBitmap(controls::LoadNamedSkinBitmap(QStringLiteral("volume_icon")));
    icon->setGeometry(540, 724, 16, 16);
    icon->show();
    m_controls.volumeIcon = icon;
    // Entered in the map before Create receives it below, so the layout knows the icon by its id
    // like the other controls.
    m_controls.byId[kIdVolumeIcon] = icon;

    // The grid shows clips in rows from its first placement on, and is
    // filled again whenever its height changes.
    m_layout.SetHooks({[this] { RefreshPlayButton(); }, [this] { SetGridDate(); }, [this] { m_nav.orientation = 1; }});
    m_layout.Create(this, m_controls.byId);
}

void CZRPLAYDlg::OpenSideWindowsFromSettings()
{
    const UiSet& ui = m_layout.Ui();
    // When m_bGpsDef is off nothing is read here, and the G-sensor test below uses the values
    // m_settings already holds.
    if (ui.m_bGpsDef) {
        m_settings.ReadSettings(ui.m_bMapDef, ui.m_bGsensorDef);
        const SettingsValues& v = m_settings.Values();
        m_side.mapProvider = v.mapProvider;
        CreateGpsWindows();
    }
    // 5 is the only value ShowGSensorWindow takes as a request to open; any other closes the
    // window.
    if (ui.m_bGsensorDef && m_settings.Values().gsensorEnabled)
        ShowGSensorWindow(5, 1);
}

void CZRPLAYDlg::SetUpBars()
{
    using controls::kKeyFromPixel;
    if (controls::CBitmapSlider* seek = m_controls.seekBar) {
        seek->SetChannelBitmaps(341, 344, false, 0, 0, 0);
        seek->SetThumbBitmaps(347, 348, true, kKeyFromPixel, 0, 0);
        seek->SetDrawFocusRect(false, false);
        // An empty range until a clip's length arrives: OnPlayLength turns 300 frames into a
        // seekMax of 299, and OnPlayLengthApply then sets it here.
        seek->SetRange(0, 0);
        seek->SetPos(0);
        seek->setVisible(m_layout.Ui().m_bSeekBar);
        seek->Enable(false);  // until a list is filled
    }
    // While this is nonzero OnPlayPosition leaves the thumb alone, so playback does not pull it
    // from the user's hand.
    m_playback.dragging = 0;
    if (controls::CBitmapSlider* volume = m_controls.volumeBar) {
        volume->SetChannelBitmaps(190, 191, true, kKeyFromPixel, 0, 0);
        volume->SetThumbBitmaps(192, 194, false, 0, 0, 0);
        volume->SetDrawFocusRect(false, false);
        volume->SetRange(0, 10);
        // Starts at the top of the 0 to 10 range.
        volume->SetPos(10);
        volume->SetPageSize(25);
    }
}

}  // namespace app
