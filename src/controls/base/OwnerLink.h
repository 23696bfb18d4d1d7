#pragma once
// How a control tells its owner: a sent notification runs at once and returns
// the owner's answer; a posted one runs later from the owner's event loop, in
// the order it was posted.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace controls {

struct ControlMessage {
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using MessageHandler = std::function<intptr_t(const ControlMessage&)>;

class OwnerLink {
public:
    // The context object bounds the handler's life: posted messages still
    // queued when it is destroyed are dropped.
    void SetOwner(QObject* context, MessageHandler handler);
    bool HasOwner() const { return m_context && m_handler; }

    // Returns the owner's answer, or 0 without an owner.
    intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) const;
    // Queues the message for the owner's event loop; nothing without an owner.
    void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) const;

private:
    QPointer<QObject> m_context;
    MessageHandler m_handler;
};

}  // namespace controls
