#pragma once
// A lock on an auto-reset event created signalled: Lock consumes the signal,
// Unlock restores it. Not re-entrant, and any thread may Unlock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class EventMutex {
public:
    EventMutex() = default;
    EventMutex(const EventMutex&) = delete;
    EventMutex& operator=(const EventMutex&) = delete;

    // Creates the event signalled; the name is kept for diagnosis only (63 characters at most).
    void Init(const char* name);
    void Destroy();
    void Lock();
    void Unlock();

    int32_t LockCount() const { return m_lockCount.load(); }
    const char* Name() const { return m_name; }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_created = false;
    bool m_signalled = false;
    char m_name[64] = {};
    std::atomic<int32_t> m_lockCount{0};
};
