/*
 * Turns raw G-sensor samples into graph units and tracks which pair of neighbouring samples the
 * play position lies between. SetInfo announces a count, SetData converts up to that many,
 * PrepareGraph copies them into the drawn array and sets the pixel scale, and SetCursor looks
 * frames up in that copy. New data therefore stays out of the drawing until PrepareGraph runs.
 */
#include "app/gsensor/GSensorSeries.h"

#include <algorithm>
#include <cstring>

namespace app {

namespace {

constexpr double kRawPerUnit = 64.0;
constexpr double kLimit = 16.0;
// One G is 8 units, or 512 raw, so the limit of 16 units shows as 2 G.
constexpr double kGPerUnit = 0.125;

}  // namespace

double GSensorUnits(int16_t raw) { return std::clamp(raw / kRawPerUnit, -kLimit, kLimit); }

bool GSensorSeries::SetInfo(const GSensorHeader& header)
{
    m_sampleCount = int(std::min<uint32_t>(header.size / sizeof(GSensorSample), kMaxSamples));
    m_receivedCount = 0;
    m_cursorIndex = 0;
    return header.size == 0;
}

void GSensorSeries::SetData(const uint8_t* block, size_t bytes)
{
    const size_t held = block ? bytes / sizeof(GSensorSample) : 0;
    const int count = int(std::min<size_t>(size_t(m_sampleCount), held));
    for (int i = 0; i < count; ++i) {
        GSensorSample raw;
        // Copied bytewise because the block need not be aligned for a GSensorSample.
        std::memcpy(&raw, block + size_t(i) * sizeof raw, sizeof raw);
        m_samples[size_t(i)] = {GSensorUnits(raw.x), GSensorUnits(raw.y), GSensorUnits(raw.z), raw.index};
    }
    m_sampleCount = count;
    m_receivedCount = count;
}

void GSensorSeries::PrepareGraph(int width)
{
    m_shownCount = std::min(m_sampleCount, m_receivedCount);
    if (m_shownCount == 0) {
        m_shown.fill({});
    } else {
        std::copy_n(m_samples.begin(), m_shownCount, m_shown.begin());
        Rescale(width);
    }
    // The cursor names an interval's lower entry, so its highest value is the shown count - 2;
    // SetCursor also reads the entry after it.
    if (m_cursorIndex > std::max(0, m_shownCount - 2))
        m_cursorIndex = 0;
}

void GSensorSeries::Rescale(int width)
{
    if (m_shownCount > 0)
        m_xScale = double(width) / m_shownCount;
}

bool GSensorSeries::Inside(int entry, int index) const
{
    return m_shown[size_t(entry)].index <= index && index <= m_shown[size_t(entry) + 1].index;
}

std::optional<GSensorValues> GSensorSeries::SetCursor(int index)
{
    if (m_shownCount < 2)
        return std::nullopt;
    const int last = m_shownCount - 1;
    if (index < m_shown[0].index)
        m_cursorIndex = 0;
    // The current interval is tried first, which spares the scan while playback stays inside it.
    if (!Inside(m_cursorIndex, index) && index <= m_shown[size_t(last)].index) {
        for (int j = 0; j < last; ++j)
            if (Inside(j, index)) {
                m_cursorIndex = j;
                break;
            }
    }
    const GSensorEntry& low = m_shown[size_t(m_cursorIndex)];
    const GSensorEntry& high = m_shown[size_t(m_cursorIndex) + 1];
    if (index != low.index && index != high.index)
        return std::nullopt;
    // The text shows the entry of this very frame, the interval's upper end included.
    const GSensorEntry& at = index == high.index ? high : low;
    const GSensorValues values{at.x * kGPerUnit, at.y * kGPerUnit, at.z * kGPerUnit};
    // With frames 10, 20, 30 and the cursor at 0, frame 20 moves it to 1; at frame 30 it stays at
    // 1, so the entry after it is still a shown one.
    if (index == high.index && m_cursorIndex < m_shownCount - 2)
        ++m_cursorIndex;
    return values;
}

}  // namespace app
