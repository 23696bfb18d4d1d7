#pragma once
// A notifier that keeps the message boxes it was asked to show.
#include <mutex>
#include <string>
#include <vector>

#include "platform/UserNotifier.h"

namespace zrtest {

class RecordingNotifier final : public platform::UserNotifier {
public:
    struct Box {
        std::string text;
        platform::MessageIcon icon;
    };
    void ShowMessage(const std::string& text, platform::MessageIcon icon) override
    {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back({text, icon});
    }
    std::vector<Box> Boxes()
    {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }

private:
    std::mutex m_mutex;
    std::vector<Box> m_boxes;
};

}  // namespace zrtest
