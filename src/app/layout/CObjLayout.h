#pragma once
// The main window's layout object: owns the layout record and the display
// sizes, keeps the window's layout state (display size, screen, which side
// windows take part, docked or floating), computes the geometry (ComputeLayout)
// and applies it to the controls that the main dialog hands over by id.

#include "app/layout/DockRules.h"
#include "app/layout/LayoutInputs.h"
#include "app/layout/UiSet.h"

#include <QRect>

#include <array>
#include <functional>
#include <map>

class QWidget;

namespace app {

class CObjLayout {
public:
    using ControlMap = std::map<int, QWidget*>;

    // What the main dialog does when the layout asks.
    struct Hooks {
        std::function<void()> refreshPlayButton;  // after every button placement
        std::function<void()> gridHeightChanged;  // refill the grid (SetGridDate)
        std::function<void()> firstGridCalc;      // the grid is laid out the first time
    };

    CObjLayout() = default;
    virtual ~CObjLayout() = default;
    CObjLayout(const CObjLayout&) = delete;
    CObjLayout& operator=(const CObjLayout&) = delete;

    // Takes the controls (ids of ControlIds.h; the side windows under
    // kIdMapWindow and kIdGSensorWindow may come later through SetControl),
    // sets their skins, colours and tooltips, applies the screen rule and lays
    // the window out. A null dialog does nothing.
    void Create(QWidget* dialog, ControlMap controls);

    // Places the map and G-sensor windows, the volume icon and bar; hides the link.
    virtual void LayoutExtras();
    // Lays out every element; with full, docks or floats the side windows first.
    // Does nothing before Create.
    virtual void Reposition(bool full);
    // Repaints the main window at once.
    virtual void Refresh();
    // Sets every button's tooltip again in the current language.
    void ResetToolTips();

    // A control that comes or goes after Create (nullptr removes it).
    void SetControl(int id, QWidget* widget);
    QWidget* Control(int id) const;
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The screen the rules work from; Create takes the dialog's screen unless
    // one is set before. Applies the screen rule.
    void SetScreen(const QRect& screen);
    const QRect& Screen() const { return m_screen; }
    bool IsSmallScreen() const { return m_smallScreen; }

    // Whether an element takes part in the layout: which = kIdMapWindow,
    // kIdGSensorWindow, kIdGrid or kIdGroupList; any other id is no element.
    void SetEnabled(int which, bool enabled);
    bool IsEnabled(int which) const;
    // Side windows: which = kIdMapWindow or kIdGSensorWindow; for any other
    // id these answer false (None) and change nothing.
    bool IsFloatingWanted(int which) const;
    DockState GetDockState(int which) const;
    // Floats (true) or docks (false) the window and records the wish; false
    // when the window does not exist.
    bool SetFloating(int which, bool floating);
    // The dock toggle followed by a relayout; false when it did nothing
    // (index 0, no such window).
    bool ToggleDock(int which);

    void SetRepeatMode(int mode);
    int RepeatMode() const { return m_repeatMode; }

    int ViewSizeIndex() const { return m_viewSizeIndex; }
    int PreviousViewSizeIndex() const { return m_previousViewSizeIndex; }
    // Sets the display size and lays out; true when it changed (the dialog
    // then updates the grid focus and the G-sensor window's mode).
    bool OnViewSizeChange(int index);
    // The display-size switch: the other size and its tooltip. Refused (false)
    // when the other size does not fit the screen.
    bool SwitchDisplaySize();

    UiSet& Ui() { return m_uiSet; }
    const UiSet& Ui() const { return m_uiSet; }
    const ViewSizeTable& ViewSizes() const { return m_ViewSizes; }
    // The inputs of the next layout, from the state and the windows as they are.
    LayoutInputs Inputs() const;
    // What the last layout computed.
    const LayoutResult& Last() const { return m_last; }

private:
    struct SideElement {
        bool enabled = false;
        bool floatingFlag = false;
        DockState dock = DockState::None;
    };

    // The side element of a window id, null for any other id.
    SideElement* FindSide(int which);
    const SideElement* FindSide(int which) const;
    SideWindow WindowState(int which) const;
    QSize FrameSize(unsigned bitmap) const;
    LayoutResult Compute(const LayoutInputs& in) const;
    void DockStep(int which);
    void DockWindow(QWidget* w, bool dock);
    QRect FloatingPlace(const QRect& onScreen) const;
    void ApplyButtons(const LayoutResult& r);
    void ApplySideWindows(const LayoutResult& r, bool full);
    void ApplyListAndGrid(const LayoutResult& r);
    void ApplySlider(const LayoutResult& r);
    void ApplyStyles();
    void SetToolTips(bool all);
    void Move(int id, const WinRect& r) const;
    void ShowControl(int id, bool show) const;

    QWidget* m_dialog = nullptr;
    ControlMap m_controls;
    Hooks m_hooks;
    UiSet m_uiSet;
    ViewSizeTable m_ViewSizes = kViewSizes;
    int m_viewSizeIndex = kStartViewSizeIndex;
    int m_previousViewSizeIndex = kStartViewSizeIndex;
    QRect m_screen;
    bool m_smallScreen = false;
    bool m_gridEnabled = true;
    bool m_listEnabled = true;
    SideElement m_map;
    SideElement m_gsensor;
    int m_repeatMode = 0;
    LayoutResult m_last;
    // Remembered between layouts so that relayouts skip needless work.
    WinRect m_lastView;
    int m_lastGridHeight = -1;
    std::array<int, 2> m_lastSpeedUnitSum{-1, -1};  // mph, km/h
    bool m_gridLaidOut = false;
    unsigned m_lastSliderChannel = 0;
    std::map<int, unsigned> m_skins;
    mutable std::map<unsigned, QSize> m_frameSizes;
};

}  // namespace app
