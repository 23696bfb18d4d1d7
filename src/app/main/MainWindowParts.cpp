#include "app/main/MainWindowParts.h"

#include "app/layout/ScreenRules.h"
#include "app/main/CZRPLAYDlg.h"
#include "platform/qt/QtVideoWindow.h"

#include <QMouseEvent>
#include <QPointer>

namespace app {

namespace {

// A view the engine draws into; a double-click asks its owner's parts for
// full screen. Until the views have their own class, this is the view.
class PlainVideoView : public platform::qt::QtVideoWindow {
public:
    PlainVideoView(QWidget* parent, CZRPLAYDlg* owner) : QtVideoWindow(parent), m_owner(owner) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (m_owner && e->button() == Qt::LeftButton && m_owner->Parts().toggleFullScreen)
            m_owner->Parts().toggleFullScreen(this, *m_owner);
    }

private:
    QPointer<CZRPLAYDlg> m_owner;
};

// The view leaves the dialog for the whole of the screen the window is on, and
// comes back to where it was; the layout does not run either way.
void ToggleViewFullScreen(QWidget* view, CZRPLAYDlg& owner)
{
    static const char* const kSaved = "zrplay_saved_rect";
    if (view->parentWidget() == &owner && !view->isWindow() && !owner.IsFullScreen()) {
        view->setProperty(kSaved, view->geometry());
        const QRect screen = FullScreenRectFor(&owner);
        view->setParent(&owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        view->setGeometry(screen);
        view->show();
        owner.SetFullScreenFlag(true);
    } else if (view->isWindow()) {
        view->setParent(&owner, Qt::Widget);
        view->setGeometry(view->property(kSaved).toRect());
        view->show();
        owner.SetFullScreenFlag(false);
    }
}

// An empty frame in the window's colour, where a side window's content goes.
QWidget* EmptyFrame(CZRPLAYDlg& owner, int id, controls::COLORREF colour)
{
    auto* frame = new QWidget(&owner);
    frame->setObjectName(id == kIdMapWindow ? QStringLiteral("map") : QStringLiteral("gsensor"));
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, controls::ToQColor(colour));
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.videoView = [](QWidget* parent, int) -> QWidget* {
        return new PlainVideoView(parent, dynamic_cast<CZRPLAYDlg*>(parent));
    };
    parts.toggleFullScreen = &ToggleViewFullScreen;
    parts.mapWindow = [](CZRPLAYDlg& owner) { return EmptyFrame(owner, kIdMapWindow, controls::RGB(40, 44, 52)); };
    parts.gsensorWindow = [](CZRPLAYDlg& owner) {
        return EmptyFrame(owner, kIdGSensorWindow, owner.Layout().Ui().m_crGsensorBk);
    };
    return parts;
}

} // namespace app
