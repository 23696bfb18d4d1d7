/*
 * Receives drag-and-drop events by filtering those of the grid's viewport. Register installs the
 * filter, and eventFilter then translates each Qt event into key flags, a point and an effect. The
 * On methods check the window and forward to the grid, whose answer is turned back into a Qt drop
 * action on the event. Revoke removes the filter again.
 */
#include "controls/grid/CGridDropTarget.h"

#include "controls/base/VirtualKeys.h"
#include "controls/grid/CGridCtrl.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace controls {

namespace {

uint32_t KeyState(const QDropEvent* e) { return MouseFlagsFromQt(e->buttons(), e->modifiers()); }

// If several effect bits are set, move wins over copy and copy over link.
Qt::DropAction ToQt(uint32_t effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Accepts the event with the effect the grid chose, or refuses it.
void Answer(QDropEvent* e, uint32_t effect)
{
    const Qt::DropAction action = ToQt(effect);
    if (action == Qt::IgnoreAction) {
        e->ignore();
        return;
    }
    e->setDropAction(action);
    e->accept();
}

}  // namespace

bool CGridDropTarget::Register(CGridCtrl* grid)
{
    // Static, so the guard covers every drop target, not just this one.
    static bool registering = false;
    if (m_bRegistered || registering || !grid)
        return false;
    registering = true;
    m_pGridCtrl = grid;
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    m_bRegistered = true;
    registering = false;
    return true;
}

// Safe to repeat, because the flag is cleared. While registered, the grid and its viewport must
// still exist when this runs, and the destructor calls it too.
void CGridDropTarget::Revoke()
{
    if (m_bRegistered && m_pGridCtrl)
        m_pGridCtrl->viewport()->removeEventFilter(this);
    m_bRegistered = false;
}

// The grid pointer outlives Revoke, so this tests which window is meant, not whether the target is
// registered.
bool CGridDropTarget::IsGridWindow(const QObject* window) const
{
    return m_pGridCtrl && window && (window == m_pGridCtrl || window == m_pGridCtrl->viewport());
}

uint32_t CGridDropTarget::OnDragEnter(QObject* window, const QMimeData* data, uint32_t keyState, QPoint point)
{
    return IsGridWindow(window) ? m_pGridCtrl->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

uint32_t CGridDropTarget::OnDragOver(QObject* window, const QMimeData* data, uint32_t keyState, QPoint point)
{
    return IsGridWindow(window) ? m_pGridCtrl->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

bool CGridDropTarget::OnDrop(QObject* window, const QMimeData* data, uint32_t effect, QPoint point)
{
    return IsGridWindow(window) && m_pGridCtrl->OnDrop(data, effect, point);
}

void CGridDropTarget::OnDragLeave(QObject* window)
{
    if (IsGridWindow(window))
        m_pGridCtrl->OnDragLeave();
}

// Does not ask the grid: Ctrl means copy, otherwise move.
uint32_t CGridDropTarget::OnDragScroll(QObject* window, uint32_t keyState, QPoint /*point*/) const
{
    if (!IsGridWindow(window))
        return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// The four drag events end here with true, so the viewport's own handlers do not see them;
// everything else passes through.
bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        // Taken even where no drop is possible, so that the moves keep
        // coming: a cell further on may take the drop, and the marks follow.
        auto* e = static_cast<QDragEnterEvent*>(event);
        const uint32_t effect = OnDragEnter(watched, e->mimeData(), KeyState(e), e->position().toPoint());
        e->setDropAction(ToQt(effect));
        e->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Unlike the enter event, a move is refused when the grid answers no effect, so the cursor
        // can follow the cell beneath.
        Answer(e, OnDragOver(watched, e->mimeData(), KeyState(e), e->position().toPoint()));
        return true;
    }
    case QEvent::Drop: {
        // The effect the drags over the grid showed: a copy with Ctrl held.
        auto* e = static_cast<QDropEvent*>(event);
        const uint32_t effect = (KeyState(e) & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        // The action is reported to the drag source only if the grid took the data.
        if (OnDrop(watched, e->mimeData(), effect, e->position().toPoint()))
            Answer(e, effect);
        else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave: OnDragLeave(watched); return true;
    default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace controls
