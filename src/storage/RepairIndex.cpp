#include "storage/RepairIndex.h"

namespace {
constexpr uint32_t kKeyFrame = 16;
}

void RepairIndex::AddVideo(uint32_t offset, uint32_t size)
{
    m_pending.push_back({avi::kVideoDc, kKeyFrame, offset, size});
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
    m_video += entry.chunkId == avi::kVideoDc;
    m_entries.push_back(entry);
}

// Spreads the f - l repeats evenly: a frame is repeated each time the running
// sum of l / (f - l) passes the frames taken so far. A second with no video at
// all, or one that is already full, is taken as it is.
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
    for (size_t n = 1; n <= f; ++n) {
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
