#pragma once
// The standard IMA ADPCM encoder in the WAVE block form the camera writes:
// mono, each block a 4-byte head (first sample, step index, reserved) and
// 4-bit codes, low nibble first, so that a block of B bytes holds 2B - 7 samples.
#include <cstdint>
#include <vector>

namespace zrcam {

// Encodes `samples` into blocks of `blockAlign` bytes; a last block that the
// samples do not fill is completed with silence.
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int blockAlign = 256);

// `seconds` of a tone at `frequency` Hz and `rate` samples per second.
std::vector<int16_t> Tone(int rate, double seconds, double frequency, double amplitude = 8000);

}  // namespace zrcam
