#pragma once
// The grid's drop target: hands drag-and-drop events over the grid to the
// grid's own handlers, and answers no drop for any other window.

#include <QObject>
#include <QPoint>

#include <cstdint>

class QMimeData;

namespace controls {

class CGridCtrl;

enum DropEffect : uint32_t {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
};

class CGridDropTarget : public QObject {
public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override { Revoke(); }

    // False when already registered, while another registration runs, or
    // without a grid; otherwise the grid's viewport takes drops from now on.
    bool Register(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }

    // window: the widget the event is over. keyState: MK_ flags.
    uint32_t OnDragEnter(QObject* window, const QMimeData* data, uint32_t keyState, QPoint point);
    uint32_t OnDragOver(QObject* window, const QMimeData* data, uint32_t keyState, QPoint point);
    bool OnDrop(QObject* window, const QMimeData* data, uint32_t effect, QPoint point);
    void OnDragLeave(QObject* window);
    uint32_t OnDragScroll(QObject* window, uint32_t keyState, QPoint point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsGridWindow(const QObject* window) const;

    CGridCtrl* m_pGridCtrl = nullptr;
    bool m_bRegistered = false;
};

}  // namespace controls
