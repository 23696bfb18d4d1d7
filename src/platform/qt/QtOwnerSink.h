#pragma once
// The owner window's side of the engine messages: each message becomes an
// OwnerMessageEvent for one QObject, delivered on that object's thread in the
// order the messages were posted.
#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>

#include "platform/OwnerSink.h"

namespace platform {

class QtOwnerSink final : public OwnerSink {
public:
    static constexpr std::chrono::milliseconds kDefaultSendTimeout{5000};

    // `target` receives the events; the sink may outlive it (messages are then refused).
    explicit QtOwnerSink(QObject* target, std::chrono::milliseconds sendTimeout = kDefaultSendTimeout);

    // Queues the event; false when the target is gone.
    bool Post(OwnerEvent event) override;
    // On the target's thread the event is handled at once. From any other
    // thread it is queued behind the posted ones and the caller waits for the
    // answer, at most the send time-out: a worker must never hang on an
    // interface thread that is itself waiting for the worker. 0 (traced) when
    // it timed out or the target is gone.
    intptr_t Send(OwnerEvent event) override;
    // How many sends from other threads have been queued so far.
    int QueuedSends() const { return m_queuedSends.load(); }

private:
    QPointer<QObject> m_target;
    std::chrono::milliseconds m_sendTimeout;
    std::atomic<int> m_queuedSends{0};
};

}  // namespace platform
