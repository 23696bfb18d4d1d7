#include "playback/StagingArea.h"

#include <cstring>

uint8_t* StagingArea::Put(const uint8_t* data, uint32_t n)
{
    if (!m_start || int64_t{n} > m_size)
        return nullptr;
    // A payload that would run past the area's end starts again at its start:
    // the outputs need it in one piece.
    if (CursorOffset() + int64_t{n} > m_size)
        m_cursor = m_start;
    uint8_t* at = m_cursor;
    if (n)
        std::memcpy(at, data, n);
    m_cursor += n;
    if (CursorOffset() >= m_wrap)
        m_cursor = m_start;
    return at;
}
