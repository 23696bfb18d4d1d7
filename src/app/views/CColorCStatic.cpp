#include "app/views/CColorCStatic.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <string>

#include "app/views/VideoMenuModel.h"
#include "app/views/VideoViewOwner.h"
#include "platform/Trace.h"
#include "playback/ZR.h"

namespace app {

bool CColorCStatic::s_fullScreen = false;

CColorCStatic::CColorCStatic(QWidget* parent) : QtVideoWindow(parent) {}

CColorCStatic::~CColorCStatic()
{
    if (m_fullScreen)
        s_fullScreen = false;
}

void CColorCStatic::SetOwner(VideoViewOwner* owner) { m_owner = owner; }

void CColorCStatic::SetBkColor(const QColor& colour)
{
    m_background = colour;
    update();
}

void CColorCStatic::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(m_background);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_owner)
        QtVideoWindow::paintEvent(event);
}

void CColorCStatic::resizeEvent(QResizeEvent* event)
{
    // A new size starts black: the last frame is drawn once more to fit it.
    QtVideoWindow::resizeEvent(event);
    if (m_owner)
        RedrawAtNewSize();
}

void CColorCStatic::RedrawAtNewSize()
{
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    // After the resize has settled; the events of one switch give one drawing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawQueued = false;
            ZR_RepaintVideo();
        },
        Qt::QueuedConnection);
}

// The platform turns a right-button press into this request. Answered here,
// it goes no further: the main window below shows a menu of its own for it.
void CColorCStatic::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_owner) {
        event->ignore();
        return;
    }
    event->accept();
    ShowContextMenu(event->globalPos());
}

void CColorCStatic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ToggleFullScreen();
    else
        QtVideoWindow::mouseDoubleClickEvent(event);
}

void CColorCStatic::keyPressEvent(QKeyEvent* event)
{
    // Full screen is a window of its own: the main window never sees its keys.
    if (event->key() == Qt::Key_Escape && m_fullScreen)
        ToggleFullScreen();
    else
        QtVideoWindow::keyPressEvent(event);
}

void CColorCStatic::closeEvent(QCloseEvent* event)
{
    // Closing the full-screen window (Alt+F4) must not lose the view.
    if (m_fullScreen) {
        event->ignore();
        ToggleFullScreen();
        return;
    }
    QtVideoWindow::closeEvent(event);
}

void CColorCStatic::ToggleFullScreen()
{
    if (!m_owner)
        return;
    if (m_fullScreen)
        LeaveFullScreen();
    else if (!isWindow() && !s_fullScreen)
        EnterFullScreen();
}

void CColorCStatic::EnterFullScreen()
{
    QScreen* target = screen();
    m_savedRect = geometry();
    m_home = parentWidget();
    // A window of its own that still belongs to the main window, so that it
    // goes with it and never outlives its owner.
    setParent(m_home, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (target) {
        setScreen(target);
        setGeometry(target->geometry());
    }
    showFullScreen();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    m_fullScreen = s_fullScreen = true;
    m_owner->SetFullScreenFlag(true);
    platform::Trace("CColorCStatic - full screen at %d,%d %dx%d\n", geometry().x(), geometry().y(), width(), height());
}

void CColorCStatic::LeaveFullScreen()
{
    setWindowState(Qt::WindowNoState);
    setParent(m_home, Qt::Widget);
    setGeometry(m_savedRect);
    show();
    if (m_home)
        m_home->activateWindow();
    m_fullScreen = s_fullScreen = false;
    m_owner->SetFullScreenFlag(false);
    platform::Trace("CColorCStatic - back in the window at %d,%d %dx%d\n", geometry().x(), geometry().y(), width(),
                    height());
}

namespace {

QAction* AddItem(QMenu& menu, const VideoMenuItem& item, bool checkable)
{
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    action->setEnabled(item.enabled);
    if (checkable) {
        action->setCheckable(true);
        action->setChecked(item.checked);
    }
    return action;
}

// One item for the trace: its id and text, "-" when greyed, "x" when checked.
std::string Described(const VideoMenuItem& item)
{
    return " " + std::to_string(item.id) + " \"" + item.text + "\"" + (item.enabled ? "" : " -") +
           (item.checked ? " x" : "");
}

// What a right-click shows, for the trace.
void TraceMenu(const VideoPopup& popup)
{
    std::string line;
    for (const VideoMenuItem& item : popup.items)
        line += Described(item);
    line += " |";
    for (const VideoMenuItem& item : popup.channelItems)
        line += Described(item);
    platform::Trace("CColorCStatic - menu%s\n", line.c_str());
}

// The pop-up's items with the CHANNEL pop-up at its place among them.
void Fill(QMenu& menu, const VideoPopup& popup)
{
    for (size_t i = 0; i <= popup.items.size(); ++i) {
        if (int(i) == popup.channelPosition) {
            QMenu* channels = menu.addMenu(QString::fromStdString(popup.channelTitle));
            for (const VideoMenuItem& item : popup.channelItems)
                AddItem(*channels, item, true);
        }
        if (i < popup.items.size())
            AddItem(menu, popup.items[i], false);
    }
}

}  // namespace

void CColorCStatic::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    const VideoPopup popup = VideoPopupFor(s_fullScreen, m_owner->VideoMenuStateNow());
    TraceMenu(popup);
    Fill(menu, popup);
    const QAction* chosen = menu.exec(globalPos);
    if (chosen && m_owner)
        m_owner->OnVideoCommand(chosen->data().toInt());
}

}  // namespace app
