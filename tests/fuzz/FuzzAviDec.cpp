// Feeds arbitrary bytes to the AVI reader as a file and reads it every way.
#include <cstddef>
#include <cstdint>

#include "storage/AVIDec.h"
#include "support/MemoryFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zrtest::MemoryFileIO file(std::vector<uint8_t>(data, data + size));
    AVIDec dec(&file);
    if (dec.Open("fuzz.avi", 1) != 0)
        return 0;
    MediaFrame* frame = nullptr;
    // The bound ends the loop even when an input keeps yielding frames. The second argument
    // alternates between 0 and 1, so one file is read in both modes.
    for (int i = 0; i < 4096 && dec.ReadVideo(&frame, i & 1); ++i) {
    }
    dec.ReleaseFrame(frame);
    MediaPacket* packet = nullptr;
    for (int i = 0; i < 4096 && dec.ReadAudio(&packet); ++i) {
    }
    dec.FreePacket(packet);
    MediaChunk* chunk = nullptr;
    for (int i = 0; i < 4096 && dec.ReadChunk(&chunk); ++i) {
    }
    dec.FreeChunk(chunk);
    // Only an input with at least one byte has a data[0]; it gives seek targets from 0 to 255.
    if (size > 0)
        dec.SeekVideo(data[0]);
    dec.SkipVideo(3);
    dec.SkipAudio();
    frame = nullptr;
    dec.ReadNextVideo(&frame);
    dec.ReleaseFrame(frame);
    return 0;
}
