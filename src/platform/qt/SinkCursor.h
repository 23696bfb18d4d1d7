#pragma once
// How far a sink that pulls ahead of what it plays has really been heard. A sink
// takes bytes from the ring well before they sound: they wait in the sink, in the
// sound server and in its device. The sink reports from time to time how much of
// what it took has been played; between two reports the sound goes on at its
// rate, and it never gets past what was taken. Plain arithmetic on byte counts
// since the last start, so that it can be fed by one thread and read by another
// under the caller's lock.
#include <cstdint>

namespace platform::qt {

class SinkCursor {
public:
    explicit SinkCursor(uint32_t bytesPerSecond) : m_bytesPerSecond(bytesPerSecond) {}

    // The sink starts taking bytes afresh: nothing taken or heard yet.
    void Start();
    // Counting starts anew at the bytes taken so far: those still queued are
    // heard first, before anything taken from now on counts.
    void Mark();
    // The sink took `bytes` more.
    void Pulled(uint32_t bytes) { m_pulled += bytes; }
    // The sink reports `heard` of the bytes it took since the start as played at `atNs`.
    void Heard(uint64_t heard, int64_t atNs);
    // The bytes taken since the mark that are heard at `nowNs`: never fewer than
    // answered before since the mark, never more than were taken.
    uint64_t HeardAt(int64_t nowNs);

private:
    uint32_t m_bytesPerSecond;
    uint64_t m_pulled = 0;     // since the start
    uint64_t m_mark = 0;       // bytes taken before the mark
    uint64_t m_reported = 0;   // the last report...
    int64_t m_reportedAt = 0;  // ...and when it held
    bool m_haveReport = false;
    uint64_t m_answered = 0;  // since the mark; keeps the answers from going back
};

}  // namespace platform::qt
