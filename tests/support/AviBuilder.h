#pragma once
// Builds small AVI files byte by byte, for the cases that no encoder writes:
// camera-style interleaving, missing indexes, odd chunk sizes, damaged headers.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/AviFormat.h"

namespace zrtest {

using Bytes = std::vector<uint8_t>;

struct AviChunkPlan {
    uint32_t id;
    Bytes payload;
};

class AviBuilder {
public:
    uint32_t form = FourCC("AVI ");
    uint32_t handler = FourCC("MJPG");
    uint16_t bitCount = 24;
    int32_t width = 64;
    int32_t height = 48;
    uint32_t microSecPerFrame = 33333;
    uint32_t rate = 30;
    uint32_t scale = 1;
    int64_t totalFrames = -1;  // -1: the number of video chunks
    bool audio = true;
    WaveFormat wave{17, 1, 16160, 8080, 256, 4};
    bool index = true;
    bool padOddChunks = false;  // pad odd payloads to even, as RIFF writers usually do
    uint32_t videoId = FourCC("00dc");

    // A video chunk whose payload starts with the frame's number (4 bytes) and is `size` bytes long.
    AviBuilder& Video(uint32_t size = 100);
    // An audio chunk whose payload starts with the packet's number.
    AviBuilder& Audio(uint32_t size = 8192);
    AviBuilder& Chunk(uint32_t id, Bytes payload);
    // The camera's layout: per second `framesPerSecond[s]` video chunks, then one audio chunk.
    AviBuilder& CameraSeconds(const std::vector<int>& framesPerSecond, uint32_t videoSize = 100,
                              uint32_t audioSize = 8192);

    Bytes Build() const;
    // The file position of the "movi" list type in what Build() makes.
    int64_t MoviPosition() const;
    int VideoCount() const { return m_videoCount; }

    const std::vector<AviChunkPlan>& Chunks() const { return m_chunks; }

private:
    Bytes Headers() const;
    std::vector<AviChunkPlan> m_chunks;
    int m_videoCount = 0;
    int m_audioCount = 0;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
// A fresh path in the test's temporary folder.
std::string TempPath(const std::string& name);
// Little-endian u32 at `pos` of `bytes`.
void PutU32(Bytes& bytes, size_t pos, uint32_t value);
uint32_t GetU32(const uint8_t* p);
// Position of the first occurrence of a four-character code, or -1.
int64_t FindFourCC(const Bytes& bytes, const char (&code)[5], size_t from = 0);

}  // namespace zrtest
