/*
 * Estimates what has been heard by running the last report forward at the byte rate, capping it at
 * the bytes pulled and subtracting the mark.
 */
#include "platform/qt/SinkCursor.h"

#include <algorithm>

namespace platform::qt {

void SinkCursor::Start() { *this = SinkCursor(m_bytesPerSecond); }

void SinkCursor::Mark()
{
    m_mark = m_pulled;
    m_answered = 0;
}

void SinkCursor::Heard(uint64_t heard, int64_t atNs)
{
    m_reported = heard;
    m_reportedAt = atNs;
    m_haveReport = true;
}

uint64_t SinkCursor::HeardAt(int64_t nowNs)
{
    uint64_t heard = 0;
    if (m_haveReport) {
        const int64_t since = std::max<int64_t>(0, nowNs - m_reportedAt);
        // At 16,160 bytes per second, a report of 8,000 that is 500 ms old gives 16,080.
        heard = m_reported + static_cast<uint64_t>(static_cast<double>(since) * m_bytesPerSecond / 1e9);
    }
    heard = std::min(heard, m_pulled);
    const uint64_t sinceMark = heard > m_mark ? heard - m_mark : 0;
    m_answered = std::max(m_answered, sinceMark);
    return m_answered;
}

}  // namespace platform::qt
