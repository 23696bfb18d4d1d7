#pragma once
// Keeps the message boxes that engine code shows, for as long as it lives: it is
// the process's notice handler meanwhile.
#include <mutex>
#include <string>
#include <vector>

#include "platform/UserNotice.h"

namespace zrtest {

class RecordingNotifier final {
public:
    struct Box {
        std::string text;
        platform::NoticeIcon icon;
    };
    RecordingNotifier()
    {
        platform::SetNoticeHandler([this](const std::string& text, const std::string&, platform::NoticeIcon icon) {
            std::lock_guard lock(m_mutex);
            m_boxes.push_back({text, icon});
        });
    }
    ~RecordingNotifier() { platform::SetNoticeHandler({}); }
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;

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
