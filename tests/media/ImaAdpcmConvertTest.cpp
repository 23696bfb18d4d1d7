/*
 * Checks ImaAdpcmConvert, the IMA ADPCM to PCM decoder, against stored reference recordings and
 * against small blocks built by hand. For the recordings, ReadWave pulls the block align and
 * payload out of a WAVE file, Decode16 turns them into samples, and the parameterised fixture
 * compares those with PCM files made by other decoders. The later tests build their input in
 * memory and pin down the answer size, the 8-bit output, the independence of blocks, the limits
 * and the refusals. Decode16 sizes its output with ImaAdpcmSamplesPerBlock, so the two functions
 * have to agree on how many samples a block yields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "media/ImaAdpcmConvert.h"

namespace {

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator. ReadWave then returns its defaults and the fixture's assertions report
// the path.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or more
// shifted by 24 would run into the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A blockAlign of 0 means that no acceptable "fmt " chunk was found, and empty data means no
// payload.
struct WaveAdpcm {
    uint16_t blockAlign = 0;
    std::vector<uint8_t> data;
};

// The block align and the "data" payload of a WAVE file, each chunk checked
// against the bytes actually there.
WaveAdpcm ReadWave(const std::string& path)
{
    const std::vector<uint8_t> file = ReadFile(path);
    WaveAdpcm wave;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return wave;
    // The loop condition guarantees a full 8-byte chunk header, so the subtraction below cannot
    // wrap. Comparing the size with the bytes left also avoids adding a huge size to pos.
    for (size_t pos = 12; pos + 8 <= file.size();) {
        const uint32_t size = Le32(&file[pos + 4]);
        if (size > file.size() - pos - 8)
            break;
        const uint8_t* body = &file[pos + 8];
        if (std::memcmp(&file[pos], "fmt ", 4) == 0 && size >= 16 && Le16(body) == 0x11 && Le16(body + 2) == 1)
            wave.blockAlign = Le16(body + 12);
        if (std::memcmp(&file[pos], "data", 4) == 0)
            wave.data.assign(body, body + size);
        // Chunks are padded to an even length that the size field does not count: a chunk of 5
        // bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return wave;
}

// blockAlign must not be 0, since it divides the input size. The division drops a partial last
// block, and 512 bytes at align 256 give 2 x 505 = 1010 samples.
std::vector<int16_t> Decode16(const std::vector<uint8_t>& in, int32_t blockAlign)
{
    std::vector<int16_t> out((in.size() / blockAlign) * ImaAdpcmSamplesPerBlock(blockAlign));
    const int n =
        ImaAdpcmConvert(in.data(), reinterpret_cast<uint8_t*>(out.data()), static_cast<int64_t>(out.size() * 2),
                        kImaAdpcmToPcm, static_cast<int32_t>(in.size()), blockAlign, 1, 0, 0, 0);
    // The answer is in bytes, not samples, hence the factor of two.
    EXPECT_EQ(n, static_cast<int>(out.size() * 2));
    return out;
}

// A block with the given header and every data byte set to `code`.
std::vector<uint8_t> Block(int16_t first, uint8_t index, uint8_t code, int32_t blockAlign = kImaAdpcmBlockAlign)
{
    // The fill covers the header too, which the next four lines overwrite, so blockAlign must be
    // at least 4. A first sample of -1234 is 0xFB2E and is stored as 2E FB.
    std::vector<uint8_t> block(blockAlign, code);
    block[0] = static_cast<uint8_t>(first & 0xFF);
    block[1] = static_cast<uint8_t>((first >> 8) & 0xFF);
    block[2] = index;
    block[3] = 0;
    return block;
}

// Samples are copied in host byte order, and an odd last byte is dropped by the rounded-down size.
std::vector<int16_t> ReadPcm(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFile(path);
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

}  // namespace

// --- against SoX's and FFmpeg's decoders of FFmpeg-made files -------------------

class ImaAgainstPeers : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        base = std::string(ZRPLAY_TEST_DATA_DIR) + "/" + GetParam();
        wave = ReadWave(base + ".wav");
        // Five bytes is the smallest usable block: a 4-byte header and one data byte. A failure
        // here ends SetUp before Decode16 can divide by 0, and the test body is then not run.
        ASSERT_GE(wave.blockAlign, 5) << base;
        ASSERT_FALSE(wave.data.empty());
        got = Decode16(wave.data, wave.blockAlign);
    }

    std::string base;
    WaveAdpcm wave;
    std::vector<int16_t> got;
};

TEST_P(ImaAgainstPeers, EverySampleEqualsSoxReferenceDecoder)
{
    const std::vector<int16_t> expected = ReadPcm(base + ".sox.s16");
    // The sizes must match first, as the loop indexes both vectors by got's length.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "sample " << i;
}

// FFmpeg computes each difference as (2 x code + 1) x step / 8 in one go, where
// the reference adds the shifted steps, so its samples drift by a few units;
// anything beyond that (nibble order, tables, block framing) would be far off.
TEST_P(ImaAgainstPeers, StaysWithinRoundingOfFfmpeg)
{
    const std::vector<int16_t> ffmpeg = ReadPcm(base + ".s16");
    ASSERT_EQ(got.size(), ffmpeg.size());
    int worst = 0;
    // Both operands promote to int, so even 32767 - (-32768) = 65535 fits.
    for (size_t i = 0; i < got.size(); ++i)
        worst = std::max(worst, std::abs(got[i] - ffmpeg[i]));
    EXPECT_LE(worst, 32);
}

// Each name stands for three files: the .wav that is decoded, and the .sox.s16 and .s16 files it
// is compared with.
INSTANTIATE_TEST_SUITE_P(Recordings, ImaAgainstPeers,
                         testing::Values("ima_sine_8080_256", "ima_square_16160_256", "ima_noise_8080_1024"));

TEST(ImaAgainstPeers, CameraChunkOfSixteenBlocksIsOneSecondAt8080)
{
    const WaveAdpcm wave = ReadWave(std::string(ZRPLAY_TEST_DATA_DIR) + "/ima_sine_8080_256.wav");
    ASSERT_EQ(wave.data.size(), 4096u);
    std::vector<uint8_t> out(16160);
    // 4096 / 256 = 16 blocks of 505 samples make 8080 samples, or 16160 bytes at two bytes each,
    // which fills the buffer exactly.
    EXPECT_EQ(ImaAdpcmConvert(wave.data.data(), out.data(), 16160, kImaAdpcmToPcm, 4096, 256, 1, 0, 0, 8080), 16160);
    // The first sample is the block header's, unchanged.
    EXPECT_EQ(Le16(out.data()), Le16(wave.data.data()));
}

// --- sizes ----------------------------------------------------------------------

TEST(ImaAdpcmConvert, AnswersWholeBlocksOnlyAndIgnoresATrailingPart)
{
    // A 256-byte block has 252 data bytes with two codes each, plus the header's sample: 505
    // samples. The row with bits16 of 2 expects one byte per sample, so it is not treated like 1.
    struct Case {
        int32_t count;
        int bits16;
        int expected;
    } cases[] = {
        {256, 1, 1010}, {300, 1, 1010}, {255, 1, 0},      {0, 1, 0},        {512, 1, 2020},
        {256, 0, 505},  {300, 2, 505},  {4096, 1, 16160}, {8192, 1, 32320},
    };
    std::vector<uint8_t> in(8192, 0x37);
    std::vector<uint8_t> out(40000, 0xEE);
    for (const Case& c : cases) {
        // Refilled for each case, or bytes written by a longer conversion would hide or fake an
        // overrun in the next.
        std::fill(out.begin(), out.end(), 0xEE);
        EXPECT_EQ(ImaAdpcmConvert(in.data(), out.data(), static_cast<int64_t>(out.size()), kImaAdpcmToPcm, c.count, 256,
                                  c.bits16, 0, 0, 0),
                  c.expected)
            << c.count << " bytes, bits16 " << c.bits16;
        EXPECT_EQ(out[c.expected], 0xEE) << "wrote past its answer";
    }
}

TEST(ImaAdpcmConvert, EightBitOutputIsTheHighByteOfEachSample)
{
    std::vector<uint8_t> in = Block(-1234, 20, 0x3B);
    // The 16-bit result serves as the reference. Its first sample, -1234, shifts right to -5,
    // which is the signed value of the high byte 0xFB.
    const std::vector<int16_t> wide = Decode16(in, 256);
    std::vector<uint8_t> narrow(505);
    ASSERT_EQ(ImaAdpcmConvert(in.data(), narrow.data(), 505, kImaAdpcmToPcm, 256, 256, 0, 0, 0, 0), 505);
    for (size_t i = 0; i < narrow.size(); ++i)
        ASSERT_EQ(static_cast<int8_t>(narrow[i]), static_cast<int8_t>(wide[i] >> 8)) << i;
}

// Blocks are decoded side by side; each must still start from its own header
// and land in its own place, whatever the number of blocks.
TEST(ImaAdpcmConvert, EveryBlockDecodesAsIfItWereAlone)
{
    // The fixed seed makes every run use the same bytes. Headers are random as well, so step
    // indexes above 88 occur here too.
    std::mt19937 random(7);
    for (const int32_t blockAlign : {256, 36, 5}) {
        for (const int bits16 : {1, 0}) {
            for (int32_t blocks = 1; blocks <= 9; ++blocks) {
                std::vector<uint8_t> in(static_cast<size_t>(blocks * blockAlign));
                for (uint8_t& b : in)
                    b = static_cast<uint8_t>(random());
                // At align 36 a block gives 65 samples, and at align 5 it gives 3, so 130 and 6
                // bytes in 16-bit output.
                const int64_t blockOut = int64_t{ImaAdpcmSamplesPerBlock(blockAlign)} * (bits16 ? 2 : 1);
                std::vector<uint8_t> whole(static_cast<size_t>(blocks * blockOut));
                ASSERT_EQ(ImaAdpcmConvert(in.data(), whole.data(), int64_t(whole.size()), kImaAdpcmToPcm,
                                          blocks * blockAlign, blockAlign, bits16, 0, 0, 0),
                          int(whole.size()));
                std::vector<uint8_t> alone(static_cast<size_t>(blockOut));
                for (int32_t b = 0; b < blocks; ++b) {
                    ASSERT_EQ(ImaAdpcmConvert(in.data() + b * blockAlign, alone.data(), blockOut, kImaAdpcmToPcm,
                                              blockAlign, blockAlign, bits16, 0, 0, 0),
                              int(blockOut));
                    ASSERT_TRUE(std::equal(alone.begin(), alone.end(), whole.begin() + b * blockOut))
                        << "block " << b << " of " << blocks << ", align " << blockAlign << ", bits16 " << bits16;
                }
            }
        }
    }
}

// --- limits and damaged input -------------------------------------------------

TEST(ImaAdpcmConvert, PredictorAndStepIndexStayInRange)
{
    // Code 7 adds the largest step every time; code 15 subtracts it.
    const std::vector<int16_t> up = Decode16(Block(32000, 88, 0x77), 256);
    // The header's sample is output as it stands. The next would be 32000 + 61436 without the
    // limit, as code 7 adds 4095 + 8191 + 16383 + 32767 at the largest step.
    EXPECT_EQ(up[0], 32000);
    EXPECT_TRUE(std::all_of(up.begin() + 1, up.end(), [](int16_t s) { return s == 32767; }));
    const std::vector<int16_t> down = Decode16(Block(-32000, 88, 0xFF), 256);
    EXPECT_TRUE(std::all_of(down.begin() + 1, down.end(), [](int16_t s) { return s == -32768; }));
    // Code 0 lowers the index on each sample; from 0 it stays at the smallest step (7 >> 3 = 0).
    const std::vector<int16_t> flat = Decode16(Block(100, 0, 0x00), 256);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](int16_t s) { return s == 100; }));
}

TEST(ImaAdpcmConvert, StepIndexAbove88IsTakenAs88)
{
    // The low nibble, 14, subtracts and the high nibble, 1, adds, so the output does not stay
    // pinned at one limit: from 0 it goes to -32768 and then to -20482. A wrong starting step
    // would therefore show in the comparison.
    const std::vector<int16_t> at88 = Decode16(Block(0, 88, 0x1E), 256);
    for (uint8_t index : {89, 120, 255})
        EXPECT_EQ(Decode16(Block(0, index, 0x1E), 256), at88) << int(index);
}

TEST(ImaAdpcmConvert, RefusesWhatItDoesNotConvertAndWritesNothing)
{
    std::vector<uint8_t> in(4096, 0x11);
    // Not refilled between the cases, since none of them may write a byte. The last two rows need
    // 16160 bytes: a buffer one byte short is refused, and so is one that could hold just the
    // first block.
    std::vector<uint8_t> out(20000, 0xEE);
    struct Case {
        const char* what;
        int type;
        int32_t count;
        int32_t blockAlign;
        int64_t outSize;
        int unsignedPcm;
        int header;
    } cases[] = {
        {"other conversion", 1, 256, 256, 20000, 0, 0},
        {"block align 4", 2, 256, 4, 20000, 0, 0},
        {"block align 0", 2, 256, 0, 20000, 0, 0},
        {"negative block align", 2, 256, -256, 20000, 0, 0},
        {"negative count", 2, -256, 256, 20000, 0, 0},
        {"unsigned output", 2, 256, 256, 20000, 1, 0},
        {"with header", 2, 256, 256, 20000, 0, 1},
        {"one byte short", 2, 4096, 256, 16159, 0, 0},
        {"longer than the output", 2, 4096, 256, 1010, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImaAdpcmConvert(in.data(), out.data(), c.outSize, c.type, c.count, c.blockAlign, 1, c.unsignedPcm,
                                  c.header, 0),
                  -1)
            << c.what;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; })) << c.what;
    }
    EXPECT_EQ(ImaAdpcmConvert(nullptr, out.data(), 20000, 2, 256, 256, 1, 0, 0, 0), -1);
    EXPECT_EQ(ImaAdpcmConvert(in.data(), nullptr, 20000, 2, 256, 256, 1, 0, 0, 0), -1);
}

TEST(ImaAdpcmConvert, SmallestBlockHoldsThreeSamples)
{
    // The low nibble is decoded first, so 0x70 means code 0 and then code 7.
    const std::vector<uint8_t> in = Block(500, 10, 0x70, 5);
    std::vector<int16_t> out(3);
    ASSERT_EQ(ImaAdpcmConvert(in.data(), reinterpret_cast<uint8_t*>(out.data()), 6, 2, 5, 5, 1, 0, 0, 0), 6);
    // Step 19 at index 10: code 0 adds 19 >> 3; code 7 then adds 19/8 + 19/4 + 19/2 + 19 at index 9 (step 17).
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 502);
    EXPECT_EQ(out[2], 502 + 2 + 4 + 8 + 17);
}
