#pragma once
// The G-sensor samples of the current recording as the graph holds them: the
// block as received, the copy that is drawn, and the entry at the play
// position. No widgets: the window keeps one and draws from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "storage/SideData.h"

namespace app {

// One sample in the graph's units: 64 raw units are one unit, limited to ±16.
struct GSensorEntry {
    double x = 0;
    double y = 0;
    double z = 0;
    uint16_t index = 0;  // video frame
};

// The three values of one entry in G, as the value text shows them.
struct GSensorValues {
    double x = 0;
    double y = 0;
    double z = 0;
};

class GSensorSeries {
public:
    static constexpr int kMaxSamples = 8500;
    static constexpr double kUnscaled = 65535.0;

    // Takes the count the header announces: its byte size / 8, cut to
    // kMaxSamples. Samples received before it no longer count. True when the
    // header announces no samples (the plot is to be cleared).
    bool SetInfo(const GSensorHeader& header);
    // Converts the samples of a block of `bytes` bytes: as many as the header
    // announced, but never more than the block holds.
    void SetData(const uint8_t* block, size_t bytes);
    // Makes the received samples the drawn ones, scaled to `width` pixels.
    void PrepareGraph(int width);
    // Scales the drawn samples to a new window width.
    void Rescale(int width);

    // Moves the play position to frame `index`. Returns the values (in G) of the
    // entry of that frame when the frame is one of the current interval's ends.
    std::optional<GSensorValues> SetCursor(int index);

    int SampleCount() const { return m_sampleCount; }
    int ShownCount() const { return m_shownCount; }
    int CursorIndex() const { return m_cursorIndex; }
    double XScale() const { return m_xScale; }
    const GSensorEntry& Shown(int i) const { return m_shown[size_t(i)]; }

private:
    bool Inside(int entry, int index) const;

    std::array<GSensorEntry, kMaxSamples> m_samples{};
    std::array<GSensorEntry, kMaxSamples> m_shown{};
    int m_sampleCount = 0;    // announced by the header, cut to what arrived
    int m_receivedCount = 0;  // converted since the last header
    int m_shownCount = 0;
    int m_cursorIndex = 0;
    double m_xScale = kUnscaled;
};

// One raw axis value in the graph's units.
double GSensorUnits(int16_t raw);

}  // namespace app
