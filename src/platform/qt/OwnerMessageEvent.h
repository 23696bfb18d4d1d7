#pragma once
// An engine message as a Qt event for the owner window's object. The receiver
// reads Message() and may answer with SetAnswer(); a sender waiting on another
// thread is released when the event is destroyed (after it was handled, or
// when Qt drops it with its receiver).
#include <QEvent>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/OwnerSink.h"

namespace platform {

class OwnerMessageEvent final : public QEvent {
public:
    // What a blocked sender waits on.
    struct Reply {
        std::mutex mutex;
        std::condition_variable done;
        bool handled = false;
        intptr_t answer = 0;
    };

    static QEvent::Type EventType();

    explicit OwnerMessageEvent(OwnerEvent message, std::shared_ptr<Reply> reply = {});
    ~OwnerMessageEvent() override;

    const OwnerEvent& Message() const { return m_message; }
    void SetAnswer(intptr_t answer) { m_answer = answer; }
    intptr_t Answer() const { return m_answer; }

private:
    OwnerEvent m_message;
    std::shared_ptr<Reply> m_reply;
    intptr_t m_answer = 0;
};

}  // namespace platform
