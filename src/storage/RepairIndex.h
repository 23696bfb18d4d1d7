#pragma once
// The index that a recording's repair rebuilds from its chunk walk: entries in
// walk order, each second of video stretched to the full frame rate by repeating
// some of its frames, as the camera's own player expects of a 30 fps recording.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "storage/AviFormat.h"

class RepairIndex {
public:
    // Seconds of recordings above this rate are padded to the full rate.
    static constexpr int kPaddedAbove = 20;

    // At most `room` entries are ever held: those past it are neither padded nor
    // kept, so the index stays within what its place on the card can take.
    explicit RepairIndex(int framesPerSecond, size_t room = std::numeric_limits<size_t>::max())
        : m_fps(framesPerSecond), m_room(room)
    {
    }

    // `offset` counts from the movie list's type, as in "idx1".
    void AddVideo(uint32_t offset, uint32_t size);
    // Ends the second: its video entries (padded when short) and then this audio entry.
    void AddAudio(uint32_t offset, uint32_t size);
    // Takes a last second that has no audio chunk as it is.
    void Finish();
    // Drops entries from the end until at most `n` remain.
    void Truncate(size_t n);

    const std::vector<AVIINDEX_ENTRY>& Entries() const { return m_entries; }
    // Video entries in Entries(), repeats included.
    uint32_t VideoEntries() const { return m_video; }
    // The most entries held at once, the current second's walked video included.
    size_t PeakHeld() const { return m_peak; }

private:
    void Emit(const AVIINDEX_ENTRY& entry);
    void EmitPadded();
    bool Full() const { return m_entries.size() >= m_room; }
    void NoteHeld();

    int m_fps;
    size_t m_room;
    std::vector<AVIINDEX_ENTRY> m_pending;  // video of the current second
    std::vector<AVIINDEX_ENTRY> m_entries;
    uint32_t m_video = 0;
    size_t m_peak = 0;
};
