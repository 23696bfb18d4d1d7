#pragma once
// An owner window that only remembers what was posted to it.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/OwnerSink.h"

struct RecordingOwnerSink : platform::OwnerSink {
    struct Message {
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
        std::shared_ptr<platform::OwnerPayload> payload;
    };

    void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam,
              std::unique_ptr<platform::OwnerPayload> payload) override
    {
        std::lock_guard lock(mutex);
        messages.push_back({msg, wParam, lParam, std::move(payload)});
    }

    int Count(uint32_t msg)
    {
        std::lock_guard lock(mutex);
        return int(std::count_if(messages.begin(), messages.end(), [msg](const Message& m) { return m.msg == msg; }));
    }

    std::mutex mutex;
    std::vector<Message> messages;
};
