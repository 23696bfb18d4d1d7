/*
 * Turns 16-bit samples into IMA ADPCM blocks, each code holding a quantised difference from the
 * predicted sample. EncodeSample updates the predictor and step index just as a decoder would, so
 * both stay in step and errors do not pile up. Each block restarts the predictor from a stored
 * sample, while the step index runs on from block to block.
 */
#include "ImaAdpcmEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrcam {

namespace {

constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
    int predictor;
    int index;
};

// One code for `sample`, moving the state the way the decoder will.
uint8_t EncodeSample(ImaState& s, int sample)
{
    const int step = kSteps[s.index];
    int delta = sample - s.predictor;
    uint8_t code = 0;
    if (delta < 0) {
        code = 8;
        delta = -delta;
    }
    // diff collects the change a decoder will rebuild from the code. With step 7 and delta 10 it
    // starts at 0, bit 4 adds 7 and bit 2 adds 3: code 6, diff 10, and the index rises by 6.
    int diff = step >> 3;
    if (delta >= step) {
        code |= 4;
        delta -= step;
        diff += step;
    }
    if (delta >= step >> 1) {
        code |= 2;
        delta -= step >> 1;
        diff += step >> 1;
    }
    if (delta >= step >> 2) {
        code |= 1;
        diff += step >> 2;
    }
    s.predictor = std::clamp(s.predictor + ((code & 8) ? -diff : diff), -32768, 32767);
    // The clamp keeps the index inside the 89 entries of kSteps.
    s.index = std::clamp(s.index + kIndexAdjust[code], 0, 88);
    return code;
}

}  // namespace

std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples, int blockAlign)
{
    // A 256-byte block holds 505 samples: one in the head and 504 codes in 252 bytes. The division
    // rounds up, so 506 samples take two blocks.
    const size_t perBlock = size_t(2 * blockAlign - 7);
    const size_t blocks = (samples.size() + perBlock - 1) / perBlock;
    std::vector<uint8_t> out(blocks * size_t(blockAlign), 0);
    ImaState state{0, 0};
    for (size_t b = 0; b < blocks; ++b) {
        auto sample = [&](size_t i) { return i < samples.size() ? samples[i] : int16_t(0); };
        uint8_t* block = out.data() + b * size_t(blockAlign);
        const size_t first = b * perBlock;
        state.predictor = sample(first);
        const int16_t head = int16_t(state.predictor);
        std::memcpy(block, &head, 2);
        block[2] = uint8_t(state.index);
        block[3] = 0;
        for (size_t i = 1; i < perBlock; ++i) {
            // Starts at 1, because the head already holds sample 0.
            const uint8_t code = EncodeSample(state, sample(first + i));
            uint8_t& byte = block[4 + (i - 1) / 2];
            byte |= (i - 1) % 2 == 0 ? code : uint8_t(code << 4);
        }
    }
    return out;
}

std::vector<int16_t> Tone(int rate, double seconds, double frequency, double amplitude)
{
    std::vector<int16_t> out(size_t(rate * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate)));
    return out;
}

}  // namespace zrcam
