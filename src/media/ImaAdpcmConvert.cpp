#include "media/ImaAdpcmConvert.h"

#include <algorithm>

namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr int kMaxStepIndex = 88;

// Predictor and step index of one block; they live only as long as the call.
struct ImaState {
    int predictor;
    int index;

    int16_t Expand(unsigned nibble)
    {
        const int step = kStepTable[index];
        int diff = step >> 3;
        if (nibble & 1)
            diff += step >> 2;
        if (nibble & 2)
            diff += step >> 1;
        if (nibble & 4)
            diff += step;
        if (nibble & 8)
            diff = -diff;
        predictor = std::clamp(predictor + diff, -32768, 32767);
        index = std::clamp(index + kIndexTable[nibble], 0, kMaxStepIndex);
        return static_cast<int16_t>(predictor);
    }
};

// Decodes one block, handing each sample in order to `put`.
template <typename Put>
void DecodeBlock(const uint8_t* block, int32_t blockAlign, Put put)
{
    ImaState state;
    state.predictor = static_cast<int16_t>(block[0] | (block[1] << 8));
    // The camera never writes an index above 88; a damaged block gets the largest step.
    state.index = std::min<int>(block[2], kMaxStepIndex);
    put(static_cast<int16_t>(state.predictor));
    for (int32_t i = 4; i < blockAlign; ++i) {
        put(state.Expand(block[i] & 0x0F));
        put(state.Expand(block[i] >> 4));
    }
}

bool ArgumentsConvertible(const uint8_t* in, const uint8_t* out, int type, int32_t count, int32_t blockAlign,
                          int unsignedPcm, int header)
{
    return in && out && type == kImaAdpcmToPcm && count >= 0 && blockAlign >= 5 && unsignedPcm == 0 &&
           header == 0;
}

}  // namespace

int ImaAdpcmConvert(const uint8_t* in, uint8_t* out, int64_t outSize, int type, int32_t count,
                    int32_t blockAlign, int bits16, int unsignedPcm, int header, int32_t /*rate*/)
{
    if (!ArgumentsConvertible(in, out, type, count, blockAlign, unsignedPcm, header))
        return -1;
    const int32_t blocks = count / blockAlign;
    const int64_t bytesPerSample = bits16 == 1 ? 2 : 1;
    const int64_t total = int64_t{blocks} * ImaAdpcmSamplesPerBlock(blockAlign) * bytesPerSample;
    if (total > outSize || total > INT32_MAX)
        return -1;

    uint8_t* dst = out;
    for (int32_t b = 0; b < blocks; ++b) {
        const uint8_t* block = in + int64_t{b} * blockAlign;
        if (bytesPerSample == 2) {
            DecodeBlock(block, blockAlign, [&dst](int16_t s) {
                *dst++ = static_cast<uint8_t>(s & 0xFF);
                *dst++ = static_cast<uint8_t>((s >> 8) & 0xFF);
            });
        } else {
            DecodeBlock(block, blockAlign, [&dst](int16_t s) { *dst++ = static_cast<uint8_t>((s >> 8) & 0xFF); });
        }
    }
    return static_cast<int>(total);
}
