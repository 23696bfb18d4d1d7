/*
 * Records owner events in arrival order and lets tests wait for them. Post and Send both go
 * through Add, which stores the event with a flag telling them apart and wakes the waiters. One
 * mutex guards the list, so engine threads may add while a test reads.
 */
#pragma once
// An OwnerSink that keeps every message, for tests to check what the engine said.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/OwnerSink.h"

namespace zrtest {

class RecordingOwnerSink final : public platform::OwnerSink {
public:
    bool Post(platform::OwnerEvent event) override { return Add(std::move(event), false); }
    intptr_t Send(platform::OwnerEvent event) override
    {
        Add(std::move(event), true);
        return sendAnswer;
    }

    struct Entry {
        platform::OwnerEvent event;
        bool sent;
    };
    // Returns a copy, so the caller can walk it without the lock while more events arrive.
    std::vector<Entry> Entries()
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    std::vector<uint32_t> Messages()
    {
        std::lock_guard lock(m_mutex);
        std::vector<uint32_t> out;
        for (const auto& e : m_entries)
            out.push_back(e.event.message);
        return out;
    }
    // Waits until `message` has arrived `count` times; false after `timeout`.
    bool WaitFor(uint32_t message, size_t count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        // Counts the whole record each time, so messages that came before the call also satisfy
        // it; call Clear first to wait for new ones.
        return m_changed.wait_for(lock, timeout, [&] {
            size_t n = 0;
            for (const auto& e : m_entries)
                n += e.event.message == message;
            return n >= count;
        });
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

    // What Send returns. It is read without the mutex, so set it before other threads start
    // sending.
    intptr_t sendAnswer = 0;

private:
    bool Add(platform::OwnerEvent event, bool sent)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({std::move(event), sent});
        m_changed.notify_all();
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
};

}  // namespace zrtest
