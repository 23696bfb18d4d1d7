#pragma once
// Message boxes that worker threads show. The interface layer implements it:
// the box appears on the interface thread and the worker waits until it is
// answered. Engine code without a notifier only traces the text.
#include <string>

namespace platform {

enum class MessageIcon { kInformation, kWarning, kError };

class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    // Returns once the user has closed the box.
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};

}  // namespace platform
