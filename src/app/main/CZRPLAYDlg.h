// The program's main window: a skinned dialog built from template 102 that
// holds the whole player interface. Its members are grouped by concern below;
// its code is split the same way over CZRPLAYDlg*.cpp (set-up, commands,
// button states, display size, side windows).
#pragma once

#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/main/MainWindowParts.h"
#include "app/settings/AppSettings.h"
#include "controls/CVxSkinDialog.h"

#include <QIcon>
#include <QPointer>

#include <array>
#include <cstdint>

class MediaPlayCtrl;
class QKeyEvent;

namespace controls {
class CBitmapSlider;
class CColorListCtrl;
class CGridCtrl;
class CLabelHyperLink;
class CTextProgressCtrl;
class CTransStatic;
class CVxSkinButton;
} // namespace controls

namespace app {

class CZRPLAYDlg : public controls::CVxSkinDialog {
public:
    explicit CZRPLAYDlg(MainWindowParts parts = DefaultMainWindowParts(), QWidget* parent = nullptr);
    ~CZRPLAYDlg() override;

    // Set-up, then the modal loop; the dialog's result.
    int DoModal();
    bool OnInitDialog() override;
    // Binds the template's controls and the run-time buttons to their members.
    void DoDataExchange();

    // The button sets of states 0 to 10 (value matters to state 6 only).
    void SetUiState(int state, int value);
    int UiState() const { return m_uiState; }

    // The display-size switch (button 1127, the skin dialog's double-click).
    void OnDisplaySize();
    void OnViewSizeChange(int index);

    // Commands: the template's buttons and the run-time range 1112-1128.
    void OnToolButton(int id);
    void OnBnClickedMinimize();
    void OnBnClickedClose();
    void OnBnClickedPlayPause();
    void OnBnClickedOpen();
    void OnBnClickedToolbox();

    // The map (165) and G-sensor (183) windows: opened or closed, docked or floating.
    void OnMap();
    void OnGSensor();
    void ShowMapWindow(int show, int mode);
    void ShowGSensorWindow(int show, int mode);
    void OnDockWindow(int which);
    void OnDockGSensor() { OnDockWindow(kIdGSensorWindow); }
    QWidget* MapWindow() const { return m_side.map; }
    QWidget* GSensorWindow() const { return m_side.gsensor; }

    // The PLAY button's skin and tooltip from the not-playing flag.
    void RefreshPlayButton();
    // Set and cleared by the first video view as it goes to full screen and back.
    void SetFullScreenFlag(bool on) { m_display.fullScreen = on; }
    bool IsFullScreen() const { return m_display.fullScreen; }

    const MainWindowParts& Parts() const { return m_parts; }
    CObjLayout& Layout() { return m_layout; }
    AppSettings& Settings() { return m_settings; }
    QWidget* Control(int id) const;
    controls::CVxSkinButton* Button(int id) const;
    int NotPlaying() const { return m_playback.notPlaying; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The controls of template 102 and those set-up adds, by what they are.
    struct Controls {
        CObjLayout::ControlMap byId; // every control the layout and the states reach
        controls::CColorListCtrl* groupList = nullptr;
        std::array<QWidget*, 2> views{};
        controls::CGridCtrl* grid = nullptr;
        controls::CTextProgressCtrl* progress = nullptr;
        controls::CBitmapSlider* seekBar = nullptr;
        controls::CBitmapSlider* volumeBar = nullptr;
        controls::CLabelHyperLink* link = nullptr;
        controls::CTransStatic* logo = nullptr;
        controls::CTransStatic* volumeIcon = nullptr;
    };
    // What the playback buttons and the display-size switch read.
    struct Playback {
        MediaPlayCtrl* player = nullptr; // made once the engine is reached
        int notPlaying = 0;
        int tempPause = 0;
        int speedIndex = 4;
        int pausedBefore = 0;
        int dragging = 0;
        bool keepAspect = true;
        bool rotate = false;
        int channelMode = 0;
    };
    // The screen as the window found it and the display state.
    struct Display {
        int screenWidth = 0;
        int screenHeight = 0;
        bool fullScreen = false;
        bool vista = false;
    };
    // The map and G-sensor windows while they are open, and the settings they follow.
    struct SideWindows {
        QPointer<QWidget> map;
        QPointer<QWidget> gsensor;
        int mapProvider = 0;
        int gpsInfo = 0;
    };
    // What the window looks like beyond the skin.
    struct Look {
        QIcon icon;
        controls::COLORREF listText = controls::RGB(128, 0, 0);
    };

    // Set-up steps.
    void BuildFromTemplate();
    void CreateRunTimeButtons();
    void SetUpGroupList();
    void SetUpGrid();
    void SetUpSkin();
    void CreateLogo();
    void CreateLayout();
    void OpenSideWindowsFromSettings();
    void SetUpBars();
    void ConnectCommands();
    // After the display size changed.
    void AfterViewSizeChange();
    bool IsPlaying() const;
    bool LeaveFullScreenOnEscape(const QKeyEvent* e);
    void OpenSideWindow(int which, QWidget* window);
    void CloseSideWindow(int which);

    MainWindowParts m_parts;
    AppSettings m_settings;
    CObjLayout m_layout;
    Controls m_controls;
    Playback m_playback;
    Display m_display;
    SideWindows m_side;
    Look m_look;
    int m_uiState = 0;
};

} // namespace app
