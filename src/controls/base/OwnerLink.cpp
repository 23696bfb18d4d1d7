#include "controls/base/OwnerLink.h"

#include <QMetaObject>

namespace controls {

void OwnerLink::SetOwner(QObject* context, MessageHandler handler)
{
    m_context = context;
    m_handler = std::move(handler);
}

intptr_t OwnerLink::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) const
{
    return HasOwner() ? m_handler({msg, wParam, lParam}) : 0;
}

void OwnerLink::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) const
{
    if (!HasOwner())
        return;
    // The handler is copied so a later SetOwner does not change what was posted.
    MessageHandler handler = m_handler;
    const ControlMessage m{msg, wParam, lParam};
    QMetaObject::invokeMethod(
        m_context.data(), [handler, m] { handler(m); }, Qt::QueuedConnection);
}

}  // namespace controls
