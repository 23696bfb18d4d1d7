// The sound rate read from a recording's header sector: the camera's two rates
// as zrcam writes them, and the usual rate wherever the header states no other
// rate the camera writes, however the header is damaged or cut short.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "RecordingSlot.h"
#include "storage/AviWriteState.h"
#include "storage/RecordingSound.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes HeaderSector(int rate)
{
    zrcam::RecordingPlan plan;
    plan.seconds = 1;
    plan.width = 16;
    plan.height = 16;
    plan.audioRate = rate;
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    EXPECT_TRUE(layout.error.empty()) << layout.error;
    Bytes header = layout.pieces.at(0).bytes;
    header.resize(512);
    return header;
}

void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

constexpr size_t kAudioList = sizeof(AviFileHead) + sizeof(AviVideoStreamList);
constexpr size_t kAudioStrh = kAudioList + offsetof(AviAudioStreamList, strh);
constexpr size_t kAudioRate = kAudioList + offsetof(AviAudioStreamList, strf) + offsetof(WaveFormat, samplesPerSec);

TEST(RecordingSoundRate, TakesTheCamerasRatesAndTheUsualOneForAnythingElse)
{
    struct Case {
        const char* what;
        int written;
        std::function<void(Bytes&)> change;
        size_t size;  // of the header given, 0 the whole sector
        int32_t rate;
    };
    const Case cases[] = {
        {"8080", 8080, nullptr, 0, 8080},
        {"16160", 16160, nullptr, 0, 16160},
        {"a rate the camera never writes", 8080, [](Bytes& h) { Put32(h, kAudioRate, 11025); }, 0, 16160},
        {"no audio stream header", 8080, [](Bytes& h) { Put32(h, kAudioStrh, FourCC("vids")); }, 0, 16160},
        {"no header list", 8080, [](Bytes& h) { Put32(h, 20, FourCC("movi")); }, 0, 16160},
        {"a header list larger than the sector", 8080, [](Bytes& h) { Put32(h, 16, 0xFFFFFFFF); }, 0, 8080},
        {"a stream list larger than the sector", 8080, [](Bytes& h) { Put32(h, kAudioList + 4, 0xFFFFFFF0); }, 0, 8080},
        {"a video list that swallows the rest", 8080, [](Bytes& h) { Put32(h, sizeof(AviFileHead) + 4, 0xFFFFFFFF); },
         0, 16160},
        {"cut inside the audio format", 8080, nullptr, kAudioRate + 2, 16160},
        {"cut before the header list", 8080, nullptr, 20, 16160},
    };
    for (const Case& c : cases) {
        Bytes header = HeaderSector(c.written);
        if (c.change)
            c.change(header);
        const size_t size = c.size ? c.size : header.size();
        // A copy of exactly `size` bytes, so that a read past them is caught.
        const Bytes given(header.begin(), header.begin() + ptrdiff_t(size));
        EXPECT_EQ(RecordingSoundRate(given.data(), given.size()), c.rate) << c.what;
    }
}

}  // namespace
