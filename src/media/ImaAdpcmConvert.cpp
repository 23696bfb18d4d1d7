#include "media/ImaAdpcmConvert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int16_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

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

// One sample at `out`: 16-bit little-endian, or its high byte alone.
template <int Bytes>
void Store(uint8_t* out, int sample)
{
    if constexpr (Bytes == 2 && std::endian::native == std::endian::little) {
        const auto value = static_cast<uint16_t>(sample);
        std::memcpy(out, &value, 2);  // one store instead of two
    } else if constexpr (Bytes == 2) {
        out[0] = static_cast<uint8_t>(sample & 0xFF);
        out[1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    } else {
        out[0] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
}

// Decodes `Lanes` consecutive blocks at `in` into their samples at `out`, block
// after block. Each block's predictor and step index are its own, so the blocks
// are decoded side by side: their chains of dependent steps then overlap instead
// of following one another.
template <int Lanes, int Bytes>
void DecodeBlocks(const uint8_t* in, int32_t blockAlign, uint8_t* out)
{
    const int64_t outStride = int64_t{ImaAdpcmSamplesPerBlock(blockAlign)} * Bytes;
    int predictor[Lanes];
    int index[Lanes];
    for (int l = 0; l < Lanes; ++l) {
        const uint8_t* block = in + int64_t{l} * blockAlign;
        predictor[l] = static_cast<int16_t>(block[0] | (block[1] << 8));
        // The camera never writes an index above 88; a damaged block gets the largest step.
        index[l] = std::min<int>(block[2], kMaxStepIndex);
        Store<Bytes>(out + l * outStride, predictor[l]);
    }
    for (int32_t i = 4; i < blockAlign; ++i) {
        uint8_t* at = out + (2 * (i - 4) + 1) * Bytes;
        for (int l = 0; l < Lanes; ++l) {
            const unsigned byte = in[int64_t{l} * blockAlign + i];
            const unsigned low = byte & 0x0F;
            predictor[l] = Predict(predictor[l], index[l], low);
            Store<Bytes>(at + l * outStride, predictor[l]);
            predictor[l] = Predict(predictor[l], kExpand.next[index[l]][low], byte >> 4);
            Store<Bytes>(at + l * outStride + Bytes, predictor[l]);
            index[l] = kExpand.nextAfterByte[index[l]][byte];
        }
    }
}

template <int Bytes>
void DecodeAll(const uint8_t* in, int32_t blocks, int32_t blockAlign, uint8_t* out)
{
    constexpr int kLanes = 4;
    const int64_t outStride = int64_t{ImaAdpcmSamplesPerBlock(blockAlign)} * Bytes;
    int32_t b = 0;
    for (; b + kLanes <= blocks; b += kLanes)
        DecodeBlocks<kLanes, Bytes>(in + int64_t{b} * blockAlign, blockAlign, out + b * outStride);
    for (; b < blocks; ++b)
        DecodeBlocks<1, Bytes>(in + int64_t{b} * blockAlign, blockAlign, out + b * outStride);
}

bool ArgumentsConvertible(const uint8_t* in, const uint8_t* out, int type, int32_t count, int32_t blockAlign,
                          int unsignedPcm, int header)
{
    return in && out && type == kImaAdpcmToPcm && count >= 0 && blockAlign >= 5 && unsignedPcm == 0 && header == 0;
}

}  // namespace

int ImaAdpcmConvert(const uint8_t* in, uint8_t* out, int64_t outSize, int type, int32_t count, int32_t blockAlign,
                    int bits16, int unsignedPcm, int header, int32_t /*rate*/)
{
    if (!ArgumentsConvertible(in, out, type, count, blockAlign, unsignedPcm, header))
        return -1;
    const int32_t blocks = count / blockAlign;
    const int64_t bytesPerSample = bits16 == 1 ? 2 : 1;
    const int64_t total = int64_t{blocks} * ImaAdpcmSamplesPerBlock(blockAlign) * bytesPerSample;
    if (total > outSize || total > INT32_MAX)
        return -1;

    if (bytesPerSample == 2)
        DecodeAll<2>(in, blocks, blockAlign, out);
    else
        DecodeAll<1>(in, blocks, blockAlign, out);
    return static_cast<int>(total);
}
