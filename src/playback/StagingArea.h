#pragma once
// Where the player copies each frame or packet before handing it to an output:
// a queue's data area written as a ring whose cursor goes back to the start
// once it reaches the wrap limit, so that every payload lies in one piece.
#include <cstdint>

class StagingArea {
public:
    StagingArea() = default;
    StagingArea(uint8_t* start, int32_t size, int64_t wrap)
        : m_start(start), m_size(size), m_wrap(wrap), m_cursor(start)
    {
    }

    // Copies `n` bytes and answers where they now lie; null without an area or
    // when they are more than the area holds.
    uint8_t* Put(const uint8_t* data, uint32_t n);
    bool Ready() const { return m_start != nullptr; }
    int64_t CursorOffset() const { return m_cursor - m_start; }

private:
    uint8_t* m_start = nullptr;
    int32_t m_size = 0;
    int64_t m_wrap = 0;
    uint8_t* m_cursor = nullptr;
};
