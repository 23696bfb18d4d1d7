#pragma once
// Repair of one recording in its slot: walks its chunks from the header sector
// on, rebuilds "idx1" right after the last chunk found, and corrects the header's
// frame counts and sizes to match. Nothing is written before the walk is over,
// and nothing outside the slot is ever written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "storage/AviFormat.h"
#include "storage/CardJobVolume.h"

class RepairIndex;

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
    // The most index entries held at once by the last Run(): never more than the
    // index's room before the side data plus the walked frames of one second.
    size_t IndexPeak() const { return m_indexPeak; }

private:
    // The slot offset where the chunks end; -1 when a read failed or the walk was stopped.
    // `chunks` gets each chunk's id, offset and size in walk order.
    int64_t Walk(std::vector<AVIINDEX_ENTRY>& chunks);
    bool WriteIndex(const RepairIndex& index, int64_t end);
    bool WriteHeader(uint8_t* header, const RepairIndex& index, int64_t end);
    bool ClearDamagedSideBlocks();

    CardJobVolume& m_volume;
    int64_t m_slot;
    int m_fps;
    std::function<bool()> m_keepGoing;
    uint32_t m_videoFrames = 0;
    size_t m_indexPeak = 0;
    bool m_stopped = false;
};
