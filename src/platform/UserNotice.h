#pragma once
// Message boxes that engine code shows from its worker threads. The interface
// installs a handler that shows the box on its own thread and returns once the
// user has answered; without one the text only goes to the trace.
#include <functional>
#include <string>

namespace platform {

enum class NoticeIcon { kInformation, kWarning, kError };

using NoticeHandler = std::function<void(const std::string& text, const std::string& caption, NoticeIcon icon)>;

// Installs `handler` for the whole process; an empty function restores the trace.
void SetNoticeHandler(NoticeHandler handler);
// Shows the box and returns once it has been answered.
void ShowNotice(const std::string& text, const std::string& caption, NoticeIcon icon);

// A handler that hands a worker's box to the interface thread relies on that
// thread coming back to it. While the interface thread waits for a worker, the
// wait calls ServeNotices between short slices, so that a worker in ShowNotice
// and the thread waiting for it never block each other. The server shows the
// boxes that are waiting when it is called on the interface thread and answers
// true there; on any other thread it does nothing and answers false.
using NoticeServer = std::function<bool()>;

// Installs `server` for the whole process; an empty function removes it.
void SetNoticeServer(NoticeServer server);
// Runs the installed server: true when this thread serves the boxes (keep
// calling it while waiting), false when it does not or none is installed.
bool ServeNotices();

}  // namespace platform
