#include "storage/RecordingSound.h"

#include "storage/AviFormat.h"
#include "storage/LittleEndian.h"

namespace {

constexpr uint32_t kHdrl = FourCC("hdrl");
constexpr uint32_t kStrl = FourCC("strl");

struct Span {
    const uint8_t* data;
    size_t size;

    bool Has(uint64_t at, uint64_t n) const { return at + n <= size; }
    uint32_t U32(size_t at) const { return le::Read<uint32_t>(data, at); }
};

// The children of a list from `at` to `end`, each visited as (id, payload position,
// payload size that fits); stops when `visit` answers true or a head does not fit.
template <typename Visit>
bool EachChunk(const Span& s, uint64_t at, uint64_t end, Visit visit)
{
    while (at + sizeof(AviChunkHead) <= end) {
        const uint32_t id = s.U32(size_t(at));
        const uint64_t size = s.U32(size_t(at) + 4);
        const uint64_t payload = at + sizeof(AviChunkHead);
        if (visit(id, payload, payload + size <= end ? size : end - payload))
            return true;
        at = payload + size + (size & 1);
    }
    return false;
}

// The audio rate of one "strl" list's payload, or 0 when it is not the audio stream's.
int32_t StreamRate(const Span& s, uint64_t at, uint64_t end)
{
    bool audio = false;
    int32_t rate = 0;
    EachChunk(s, at, end, [&](uint32_t id, uint64_t payload, uint64_t size) {
        if (id == avi::kStrh && size >= 4)
            audio = s.U32(size_t(payload)) == avi::kAuds;
        else if (id == avi::kStrf && size >= sizeof(WaveFormat))
            rate = int32_t(s.U32(size_t(payload) + offsetof(WaveFormat, samplesPerSec)));
        return false;
    });
    return audio ? rate : 0;
}

}  // namespace

int32_t RecordingSoundRate(const uint8_t* header, size_t size)
{
    const Span s{header, size};
    constexpr uint64_t kHdrlAt = sizeof(AviListHead);
    if (!s.Has(kHdrlAt, sizeof(AviListHead)) || s.U32(kHdrlAt) != avi::kList || s.U32(kHdrlAt + 8) != kHdrl)
        return kCardSoundRate;
    const uint64_t listEnd = kHdrlAt + sizeof(AviChunkHead) + uint64_t{s.U32(kHdrlAt + 4)};
    const uint64_t end = listEnd < size ? listEnd : size;
    int32_t rate = 0;
    EachChunk(s, kHdrlAt + sizeof(AviListHead), end, [&](uint32_t id, uint64_t payload, uint64_t n) {
        if (id != avi::kList || n < 4 || s.U32(size_t(payload)) != kStrl)
            return false;
        rate = StreamRate(s, payload + 4, payload + n);
        return rate != 0;
    });
    return rate == kCardHalfSoundRate ? kCardHalfSoundRate : kCardSoundRate;
}
