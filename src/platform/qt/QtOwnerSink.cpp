/*
 * Turns engine messages into OwnerMessageEvents for one QObject. Post queues and returns, while
 * Send either delivers directly on the target's thread or queues and blocks on a shared Reply
 * until the event is destroyed or the time-out passes.
 */
#include "platform/qt/QtOwnerSink.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/Trace.h"
#include "platform/qt/OwnerMessageEvent.h"

namespace platform {

QtOwnerSink::QtOwnerSink(QObject* target, std::chrono::milliseconds sendTimeout)
    : m_target(target), m_sendTimeout(sendTimeout)
{
}

bool QtOwnerSink::Post(OwnerEvent event)
{
    QObject* target = m_target.data();
    if (!target)
        return false;
    QCoreApplication::postEvent(target, new OwnerMessageEvent(std::move(event)));
    return true;
}

intptr_t QtOwnerSink::Send(OwnerEvent event)
{
    QObject* target = m_target.data();
    if (!target)
        return 0;
    if (target->thread() == QThread::currentThread()) {
        OwnerMessageEvent e(std::move(event));
        QCoreApplication::sendEvent(target, &e);
        return e.Answer();
    }
    // Kept aside because event is moved from below and the time-out trace still needs the number.
    const uint32_t message = event.message;
    // Shared with the event, so an event destroyed after the time-out still finds a live Reply.
    auto reply = std::make_shared<OwnerMessageEvent::Reply>();
    QCoreApplication::postEvent(target, new OwnerMessageEvent(std::move(event), reply));
    ++m_queuedSends;
    std::unique_lock lock(reply->mutex);
    if (!reply->done.wait_for(lock, m_sendTimeout, [&] { return reply->handled; })) {
        Trace("QtOwnerSink::Send - message %u not handled within %lld ms\n", message,
              static_cast<long long>(m_sendTimeout.count()));
        return 0;
    }
    return reply->answer;
}

}  // namespace platform
