/*
 * Carries an engine message through Qt's event queue and hands the receiver's answer to a blocked
 * sender from the destructor.
 */
#include "platform/qt/OwnerMessageEvent.h"

namespace platform {

QEvent::Type OwnerMessageEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

OwnerMessageEvent::OwnerMessageEvent(OwnerEvent message, std::shared_ptr<Reply> reply)
    : QEvent(EventType()), m_message(std::move(message)), m_reply(std::move(reply))
{
}

OwnerMessageEvent::~OwnerMessageEvent()
{
    // Without a Reply nobody is waiting, so there is nobody to wake.
    if (!m_reply)
        return;
    std::lock_guard lock(m_reply->mutex);
    m_reply->handled = true;
    m_reply->answer = m_answer;
    m_reply->done.notify_all();
}

}  // namespace platform
