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

}  // namespace platform
