#pragma once
// Decoding of Microsoft WAVE IMA-ADPCM (format tag 0x11) blocks to PCM.
#include <cstdint>

// The only conversion there is: mono IMA-ADPCM to PCM.
inline constexpr int kImaAdpcmToPcm = 2;
// The camera's block align: 505 samples in 256 bytes.
inline constexpr int32_t kImaAdpcmBlockAlign = 256;

// Samples of one mono block of `blockAlign` bytes: the header sample plus two per data byte.
constexpr int32_t ImaAdpcmSamplesPerBlock(int32_t blockAlign) { return 2 * blockAlign - 7; }

// Decodes the count / blockAlign whole mono blocks at `in` (a trailing partial
// block is ignored) into signed PCM at `out`: 16-bit little-endian when
// `bits16` is 1, else 8-bit (the high byte of each 16-bit sample). Answers the
// bytes written, blocks x (2 x blockAlign - 7) x (2 or 1).
// Answers -1 and writes nothing when the arguments are of a kind it does not
// convert (type other than kImaAdpcmToPcm, unsigned PCM, a header, a block
// align below 5, a negative count) or when the output would not fit in
// `outSize` bytes. A step index above 88 is taken as 88. `rate` is unused.
int ImaAdpcmConvert(const uint8_t* in, uint8_t* out, int64_t outSize, int type, int32_t count, int32_t blockAlign,
                    int bits16, int unsignedPcm, int header, int32_t rate);
