#pragma once
// The interface's answer to platform::ShowNotice: message boxes shown on the
// interface thread. A worker's box is handed to that thread and the worker waits
// until it has been answered; on the interface thread the box is shown at once.
// While the interface thread waits for a worker (platform::Thread::WaitFor and
// Join), it keeps showing these boxes through platform::ServeNotices.
#include <memory>
#include <string>

#include "platform/UserNotice.h"

class QWidget;

namespace platform {

// Shows one box over `parent` (may be null) on the calling thread, with an OK
// button, and returns once it is answered. An empty caption shows the
// program's name, as a box without a caption of its own does.
void ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, NoticeIcon icon);

class QtNoticeHandler {
public:
    // Installs the handler and the wait server for the whole process. Made on the
    // interface thread, once the QApplication exists.
    explicit QtNoticeHandler(QWidget* parent = nullptr);
    // Removes both and answers the boxes still waiting, so that no worker stays blocked.
    ~QtNoticeHandler();
    QtNoticeHandler(const QtNoticeHandler&) = delete;
    QtNoticeHandler& operator=(const QtNoticeHandler&) = delete;

    // The window the boxes are shown over; null for none.
    void SetParent(QWidget* parent);
    // Shows the workers' boxes that are waiting, one after the other. Only on
    // the interface thread; elsewhere it does nothing.
    void ServePending();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace platform
