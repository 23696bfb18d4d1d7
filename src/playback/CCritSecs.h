#pragma once
// The critical section that the frame queues and the video output lock around
// their state. Re-entrant, as the owning thread may take it again.
#include <mutex>

class CCritSecs {
public:
    CCritSecs() = default;
    virtual ~CCritSecs() = default;
    CCritSecs(const CCritSecs&) = delete;
    CCritSecs& operator=(const CCritSecs&) = delete;

    void Lock() { m_cs.lock(); }
    void Unlock() { m_cs.unlock(); }
    // True when the section was free (or already ours) and is now held.
    bool TryLock() { return m_cs.try_lock(); }

    // Satisfies BasicLockable so that std::lock_guard and std::scoped_lock work.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_cs;
};
