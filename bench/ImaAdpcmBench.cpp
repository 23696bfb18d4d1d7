// Decoding speed of the camera's sound: one second of 16160 Hz IMA-ADPCM
// (32 blocks of 256 bytes) to 16-bit PCM, as the audio output and the export do
// for every audio chunk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "media/ImaAdpcmConvert.h"

static void BM_ImaAdpcmCameraSecond(benchmark::State& state)
{
    std::vector<uint8_t> in(8192);
    std::mt19937 random(7);
    for (auto& b : in)
        b = static_cast<uint8_t>(random());
    for (size_t i = 0; i < in.size(); i += 256)
        in[i + 2] = static_cast<uint8_t>(in[i + 2] % 89);
    std::vector<uint8_t> out(32320);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ImaAdpcmConvert(in.data(), out.data(), static_cast<int64_t>(out.size()), 2, 8192, 256, 1, 0, 0, 16160));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 8192);
}
BENCHMARK(BM_ImaAdpcmCameraSecond);

BENCHMARK_MAIN();
