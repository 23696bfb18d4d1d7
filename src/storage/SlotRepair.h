#pragma once
// Repair of one recording in its slot: walks its chunks from the header sector
// on, rebuilds "idx1" right after the last chunk found, and corrects the header's
// frame counts and sizes to match. Nothing is written before the walk is over,
// and nothing outside the slot is ever written.
#include <cstdint>
#include <functional>

#include "storage/CardJobVolume.h"

class SlotRepair {
public:
    enum class Result { kRepaired, kNotARecording, kStopped, kFailed };

    // `keepGoing` is asked between chunks; the walk stops when it answers false.
    SlotRepair(CardJobVolume& volume, int64_t slot, int framesPerSecond, std::function<bool()> keepGoing);

    // kFailed on a device failure (the recording may then be partly rewritten);
    // kStopped and kNotARecording leave the slot as it was.
    Result Run();
    // The video entries of the new index, repeats included.
    uint32_t VideoFrames() const { return m_videoFrames; }

private:
    // The slot offset where the chunks end; -1 when a read failed or the walk was stopped.
    int64_t Walk(class RepairIndex& index);
    bool WriteIndex(const RepairIndex& index, int64_t end);
    bool WriteHeader(uint8_t* header, const RepairIndex& index, int64_t end);
    bool ClearDamagedSideBlocks();

    CardJobVolume& m_volume;
    int64_t m_slot;
    int m_fps;
    std::function<bool()> m_keepGoing;
    uint32_t m_videoFrames = 0;
    bool m_stopped = false;
};
