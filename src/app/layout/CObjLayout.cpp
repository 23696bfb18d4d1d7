/*
 * Keeps the main window's layout state and carries it through to the widgets. Each layout gathers
 * the state and the real window positions with Inputs, lets Compute turn them into rectangles
 * without touching a widget, and then applies the result piece by piece. Create has to come first,
 * since Reposition, LayoutExtras and Refresh return early without a dialog. Docking changes a side
 * window's parent and is settled before the inputs are read, because WindowState takes the framing
 * and the rectangle from the widget itself.
 */
#include "app/layout/CObjLayout.h"

#include "app/layout/ButtonTable.h"
#include "app/layout/ControlIds.h"
#include "app/layout/ScreenRules.h"
#include "controls/CVxSkinButton.h"
#include "controls/SkinBitmaps.h"
#include "strings/UiLanguage.h"

#include <QWidget>

#include <utility>

namespace app {

void CObjLayout::Create(QWidget* dialog, ControlMap controls)
{
    if (!dialog)
        return;
    // The dialog and the controls are stored first because all the steps below find their widgets
    // through them.
    m_dialog = dialog;
    m_controls = std::move(controls);
    m_repeatMode = 0;
    const UiXywh& body = m_uiSet.m_rcBody;
    m_dialog->setGeometry(body.x, body.y, body.w, body.h);
    if (QWidget* g = Control(kIdGSensorWindow); g && g->isWindow())
        DockWindow(g, true);
    m_dialog->setWindowTitle(QStringLiteral("V7Urazoz"));
    ApplyStyles();
    SetToolTips(true);
    ShowControl(kIdGrid, m_gridEnabled);
    ShowControl(kIdGroupList, m_listEnabled);
    // A screen set before Create is kept. The rule also changes the body height in the layout
    // record, so this must precede the Reposition below.
    SetScreen(m_screen.isEmpty() ? ScreenGeometryOf(m_dialog) : m_screen);
    m_gsensor.enabled = m_uiSet.m_bGsensorDef;
    Reposition(true);
}

void CObjLayout::SetScreen(const QRect& screen)
{
    m_screen = screen;
    const ScreenRule rule = ScreenRuleFor(screen.size());
    m_smallScreen = rule.smallScreen;
    m_uiSet.m_rcBody.h = rule.bodyHeight;
}

void CObjLayout::SetControl(int id, QWidget* widget)
{
    if (widget)
        m_controls[id] = widget;
    else
        m_controls.erase(id);
    // Forgetting the remembered skin makes ApplyButtons set the bitmap on the new widget;
    // otherwise a matching old entry would leave it without one.
    m_skins.erase(id);
}

QWidget* CObjLayout::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

CObjLayout::SideElement* CObjLayout::FindSide(int which)
{
    // The const overload does the search. Casting const away is valid because this object is not
    // const here and the result is one of its own members.
    return const_cast<SideElement*>(std::as_const(*this).FindSide(which));
}

const CObjLayout::SideElement* CObjLayout::FindSide(int which) const
{
    if (which == kIdMapWindow)
        return &m_map;
    if (which == kIdGSensorWindow)
        return &m_gsensor;
    return nullptr;
}

void CObjLayout::SetEnabled(int which, bool enabled)
{
    if (which == kIdGrid)
        m_gridEnabled = enabled;
    else if (which == kIdGroupList)
        m_listEnabled = enabled;
    else if (SideElement* e = FindSide(which))
        e->enabled = enabled;
}

bool CObjLayout::IsEnabled(int which) const
{
    if (which == kIdGrid)
        return m_gridEnabled;
    if (which == kIdGroupList)
        return m_listEnabled;
    const SideElement* e = FindSide(which);
    return e && e->enabled;
}

bool CObjLayout::IsFloatingWanted(int which) const
{
    const SideElement* e = FindSide(which);
    return e && e->floatingFlag;
}

DockState CObjLayout::GetDockState(int which) const
{
    const SideElement* e = FindSide(which);
    return e ? e->dock : DockState::None;
}

// An id that is no side window gives the default state. Without a widget the two flags are still
// filled in, but exists stays false. A widget that is a window of its own counts as framed, that
// is, floating.
SideWindow CObjLayout::WindowState(int which) const
{
    SideWindow w;
    const SideElement* e = FindSide(which);
    if (!e)
        return w;
    w.enabled = e->enabled;
    w.floatingFlag = e->floatingFlag;
    if (const QWidget* widget = Control(which)) {
        w.exists = true;
        w.framed = widget->isWindow();
        w.rect = WinRect::FromQRect(widget->geometry());
    }
    return w;
}

LayoutInputs CObjLayout::Inputs() const
{
    LayoutInputs in;
    in.viewSizeIndex = m_viewSizeIndex;
    in.screen = m_screen;
    in.smallScreen = m_smallScreen;
    in.bodyPos = m_dialog ? m_dialog->geometry().topLeft() : QPoint();
    in.gridEnabled = m_gridEnabled;
    in.listEnabled = m_listEnabled;
    in.map = WindowState(kIdMapWindow);
    in.gsensor = WindowState(kIdGSensorWindow);
    in.repeatMode = m_repeatMode;
    return in;
}

QSize CObjLayout::FrameSize(unsigned bitmap) const
{
    auto it = m_frameSizes.find(bitmap);
    if (it == m_frameSizes.end()) {
        const QImage strip = controls::LoadSkinBitmap(bitmap);
        // A skin strip holds four frames side by side, so a strip 320 pixels wide gives a button
        // width of 80. The size is cached by bitmap because each layout asks for it again.
        it = m_frameSizes.emplace(bitmap, QSize(strip.width() / 4, strip.height())).first;
    }
    return it->second;
}

LayoutResult CObjLayout::Compute(const LayoutInputs& in) const
{
    return ComputeLayout(m_uiSet, m_ViewSizes, in, [this](unsigned bitmap) { return FrameSize(bitmap); });
}

void CObjLayout::Reposition(bool full)
{
    if (!m_dialog)
        return;
    if (full) {
        // Docking or floating reparents the window, so it must be done before Inputs reads its
        // framing and place.
        DockStep(kIdMapWindow);
        DockStep(kIdGSensorWindow);
    }
    const LayoutResult r = Compute(Inputs());
    m_last = r;
    bool locked = false;
    // Moving the view repaints the video: only when it really moves or resizes.
    if (!(r.view.left == m_lastView.left && r.view.top == m_lastView.top && r.view.right == m_lastView.right &&
          r.view.bottom == m_lastView.bottom)) {
        Move(kIdView1, r.view);
        m_lastView = r.view;
        // Painting is held back while the other controls move, so the intermediate places do not
        // show; it is switched on again once they are placed.
        m_dialog->setUpdatesEnabled(false);
        locked = true;
    }
    m_dialog->setGeometry(r.body.ToQRect());
    ApplyButtons(r);
    Move(kIdProgress, r.progress);
    ApplySideWindows(r, full);
    ApplyListAndGrid(r);
    LayoutExtras();
    if (locked)
        m_dialog->setUpdatesEnabled(true);
    // DockWindow leaves a window hidden after changing its parent, so the side windows are shown
    // again here.
    for (int id : {kIdGSensorWindow, kIdMapWindow})
        if (QWidget* w = Control(id)) {
            w->show();
            w->update();
        }
    ApplySlider(r);
}

void CObjLayout::LayoutExtras()
{
    if (!m_dialog)
        return;
    // Computed afresh because the body and the side windows may have moved since the caller's
    // result, and the inputs include their places.
    const LayoutResult r = Compute(Inputs());
    ApplySideWindows(r, false);
    Move(kIdVolumeIcon, r.volumeIcon);
    Move(kIdVolumeBar, r.volumeBar);
    ShowControl(kIdLink, false);
}

void CObjLayout::Refresh()
{
    if (!m_dialog)
        return;
    m_dialog->setUpdatesEnabled(false);
    m_dialog->setUpdatesEnabled(true);
    m_dialog->update();
}

// Passing false skips the createOnly entries, whose text does not depend on the language.
void CObjLayout::ResetToolTips() { SetToolTips(false); }

void CObjLayout::DockStep(int which)
{
    // The id must be one of the two side windows, as the pointer is used unchecked. The decision
    // is stored even when no widget exists; DockWindow then does nothing.
    SideElement& e = *FindSide(which);
    const DockDecision d = DecideDock(m_viewSizeIndex, WindowState(which), e.dock);
    e.dock = d.state;
    e.floatingFlag = d.floatingFlag;
    if (d.action != DockAction::Keep)
        DockWindow(Control(which), d.action == DockAction::Dock);
}

void CObjLayout::DockWindow(QWidget* w, bool dock)
{
    if (!w || !m_dialog)
        return;
    // Both ways the window stays where it is on the screen, at its client size;
    // the layout places a docked window right after.
    const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
    w->hide();
    if (dock) {
        w->setParent(m_dialog, Qt::Widget);
        w->setGeometry(QRect(m_dialog->mapFromGlobal(onScreen.topLeft()), onScreen.size()));
    } else {
        // The dialog remains the owner of a floating window, so Qt still destroys the window along
        // with it.
        w->setParent(m_dialog, Qt::Window);
        w->setGeometry(FloatingPlace(onScreen));
    }
}

// A window floated from the main window goes beside it, where it covers
// nothing of it, when the screen has room there; else it stays where it was.
QRect CObjLayout::FloatingPlace(const QRect& onScreen) const
{
    constexpr int kGap = 8;
    // QRect::right() is the last column inside, hence the + 1. A frame from 100 with width 800
    // ends at 899, so the window starts at 908 and columns 900 to 907 stay free.
    const QRect beside(QPoint(m_dialog->frameGeometry().right() + 1 + kGap, onScreen.top()), onScreen.size());
    return !m_screen.isEmpty() && m_screen.contains(beside) ? beside : onScreen;
}

bool CObjLayout::SetFloating(int which, bool floating)
{
    SideElement* e = FindSide(which);
    QWidget* w = Control(which);
    if (!e || !w)
        return false;
    // Reparenting is skipped when the window is already in the wanted state, but the wish is
    // recorded either way. No relayout happens here; ToggleDock adds one.
    if (w->isWindow() != floating)
        DockWindow(w, !floating);
    e->floatingFlag = floating;
    return true;
}

bool CObjLayout::ToggleDock(int which)
{
    const std::optional<bool> floating = DockToggle(m_viewSizeIndex, WindowState(which));
    if (!floating)
        return false;
    SetFloating(which, *floating);
    // Not a full relayout: that would run DockStep, which decides about docking again right after
    // the user's choice.
    Reposition(false);
    return true;
}

void CObjLayout::SetRepeatMode(int mode)
{
    m_repeatMode = mode;
    if (auto* b = dynamic_cast<controls::CVxSkinButton*>(Control(kIdRepeat))) {
        const unsigned bitmap = ButtonBitmap(kIdRepeat, mode);
        // The position is put back after the skin change, so the button stays in its slot without
        // a relayout.
        const QPoint at = b->pos();
        b->SetSkin(bitmap);
        b->move(at);
        // Recorded so that ApplyButtons sets the skin again only when the layout asks for a
        // different bitmap.
        m_skins[kIdRepeat] = bitmap;
        b->update();
    }
}

bool CObjLayout::OnViewSizeChange(int index)
{
    if (index == m_viewSizeIndex)
        return false;
    // Saved before the index is overwritten, and only on a real change, so the previous index
    // always comes from the last switch.
    m_previousViewSizeIndex = m_viewSizeIndex;
    m_viewSizeIndex = index;
    Reposition(true);
    return true;
}

bool CObjLayout::SwitchDisplaySize()
{
    const DisplaySizeStep step = NextDisplaySize(m_viewSizeIndex);
    // A trial layout with the other index: Compute leaves the widgets and m_last alone, so a
    // refusal changes nothing. With no screen known the size check is skipped.
    LayoutInputs in = Inputs();
    in.viewSizeIndex = step.index;
    if (!m_screen.isEmpty() && !FitsScreen(Compute(in).body.ToQRect().size(), m_screen))
        return false;
    if (QWidget* b = Control(kIdDisplaySize))
        b->setToolTip(QString::fromStdString(LoadUiString(step.tooltip)));
    OnViewSizeChange(step.index);
    return true;
}

void CObjLayout::Move(int id, const WinRect& r) const
{
    // An empty rectangle leaves the control where it is, and an id without a widget is ignored.
    if (QWidget* w = Control(id); w && !r.IsEmpty())
        w->setGeometry(r.ToQRect());
}

void CObjLayout::ShowControl(int id, bool show) const
{
    if (QWidget* w = Control(id))
        w->setVisible(show);
}

}  // namespace app
