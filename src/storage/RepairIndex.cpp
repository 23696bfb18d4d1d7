#include "storage/RepairIndex.h"

#include <algorithm>

namespace {
constexpr uint32_t kKeyFrame = 16;
}

// Once the index is full no frame of a later second can be taken, so none is held.
void RepairIndex::AddVideo(uint32_t offset, uint32_t size)
{
    if (Full())
        return;
    m_pending.push_back({avi::kVideoDc, kKeyFrame, offset, size});
    NoteHeld();
}

void RepairIndex::AddAudio(uint32_t offset, uint32_t size)
{
    EmitPadded();
    Emit({avi::kAudioWb, kKeyFrame, offset, size});
}

void RepairIndex::Finish()
{
    for (const AVIINDEX_ENTRY& entry : m_pending)
        Emit(entry);
    m_pending.clear();
}

void RepairIndex::Truncate(size_t n)
{
    while (m_entries.size() > n) {
        m_video -= m_entries.back().chunkId == avi::kVideoDc;
        m_entries.pop_back();
    }
}

void RepairIndex::Emit(const AVIINDEX_ENTRY& entry)
{
    if (Full())
        return;
    m_video += entry.chunkId == avi::kVideoDc;
    m_entries.push_back(entry);
    NoteHeld();
}

void RepairIndex::NoteHeld() { m_peak = std::max(m_peak, m_entries.size() + m_pending.size()); }

// Spreads the f - l repeats evenly: a frame is repeated each time the running
// sum of l / (f - l) passes the frames taken so far. A second with no video at
// all, or one that is already full, is taken as it is. Padding ends early when
// the index is full, since what follows would not be kept.
void RepairIndex::EmitPadded()
{
    const size_t l = m_pending.size();
    const size_t f = m_fps > 0 ? size_t(m_fps) : 0;
    if (m_fps <= kPaddedAbove || l == 0 || l >= f) {
        Finish();
        return;
    }
    const double step = double(l) / double(f - l);
    size_t at = 0;
    double j = 1, sum = 0;
    for (size_t n = 1; n <= f && !Full(); ++n) {
        Emit(m_pending[at]);
        if (j < sum) {
            at = at + 1 < l ? at + 1 : at;
            j += 1;
        } else {
            sum += step;
        }
    }
    m_pending.clear();
}
