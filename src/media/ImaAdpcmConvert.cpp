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
constexpr int kSteps = kMaxStepIndex + 1;

// Each step index and nibble, worked out once: the signed difference the nibble
// adds (the shift-and-add sum of the standard decoder, truncation included) and
// the clamped next index; and per data byte the index after both its nibbles.
// The decode loop then has no branch on the data, and the step index, which
// every sample waits for, takes one table load per byte.
struct ExpandTables {
    int32_t diff[kSteps][16];
    uint8_t next[kSteps][16];
    uint8_t nextAfterByte[kSteps][256];
};

constexpr ExpandTables MakeExpandTables()
{
    ExpandTables t{};
    for (int index = 0; index < kSteps; ++index) {
        const int step = kStepTable[index];
        for (int nibble = 0; nibble < 16; ++nibble) {
            int diff = step >> 3;
            if (nibble & 1)
                diff += step >> 2;
            if (nibble & 2)
                diff += step >> 1;
            if (nibble & 4)
                diff += step;
            t.diff[index][nibble] = nibble & 8 ? -diff : diff;
            t.next[index][nibble] = static_cast<uint8_t>(std::clamp(index + kIndexTable[nibble], 0, kMaxStepIndex));
        }
    }
    for (int index = 0; index < kSteps; ++index) {
        for (int byte = 0; byte < 256; ++byte)
            t.nextAfterByte[index][byte] = t.next[t.next[index][byte & 0x0F]][byte >> 4];
    }
    return t;
}

constexpr ExpandTables kExpand = MakeExpandTables();

int Predict(int predictor, int index, unsigned nibble)
{
    return std::clamp(predictor + kExpand.diff[index][nibble], -32768, 32767);
}

// Decodes one block, handing each sample in order to `put`. Predictor and step
// index live only as long as the call.
template <typename Put>
void DecodeBlock(const uint8_t* block, int32_t blockAlign, Put put)
{
    int predictor = static_cast<int16_t>(block[0] | (block[1] << 8));
    // The camera never writes an index above 88; a damaged block gets the largest step.
    int index = std::min<int>(block[2], kMaxStepIndex);
    put(static_cast<int16_t>(predictor));
    for (int32_t i = 4; i < blockAlign; ++i) {
        const unsigned byte = block[i];
        const unsigned low = byte & 0x0F;
        predictor = Predict(predictor, index, low);
        put(static_cast<int16_t>(predictor));
        predictor = Predict(predictor, kExpand.next[index][low], byte >> 4);
        put(static_cast<int16_t>(predictor));
        index = kExpand.nextAfterByte[index][byte];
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
