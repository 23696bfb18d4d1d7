// Opening a card and loading a full file table of 256 entries, beside a plain
// sequential read of the same sectors in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CardImageWriter.h"
#include "platform/DriveTable.h"
#include "storage/QDiskSystem.h"

namespace {

// A 32 GiB card (255 slots) whose table lists all 256 entries.
class BenchCard {
public:
    BenchCard()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zrbench-XXXXXX";
        m_dir = ::mkdtemp(pattern.data()) ? pattern : "";
        m_image = m_dir + "/card.img";
        zrcam::CardImageOptions options;
        options.bytes = (uint64_t(0x4000000) + 0x40000) * 512;
        options.fullTable = true;
        m_ok = !m_dir.empty() && zrcam::WriteCardImage(m_image, options) == 0;
        ::setenv("ZRPLAY_DRIVES", m_image.c_str(), 1);
        platform::RefreshDrives();
        m_dataStart = zrfs::ComputeVolume(options.bytes / 512)->dataStart;
    }
    ~BenchCard()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool Ok() const { return m_ok; }
    const std::string& Image() const { return m_image; }
    int64_t DataStart() const { return m_dataStart; }
    char Letter() const { return platform::CurrentDrives().Drives().back().letter; }

private:
    std::string m_dir, m_image;
    int64_t m_dataStart = 0;
    bool m_ok = false;
};

BenchCard& Card()
{
    static BenchCard card;
    return card;
}

void BM_InitCard(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    for (auto _ : state) {
        if (theQDiskSystem.Init(Card().Letter()) != 0)
            return state.SkipWithError("Init failed");
        benchmark::DoNotOptimize(theQDiskSystem.GetFileList().size());
        state.PauseTiming();
        theQDiskSystem.CloseAll();  // stopping the watchdog waits out its 100 ms slice
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitCard)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_LoadFileEntry(benchmark::State& state)
{
    if (!Card().Ok() || theQDiskSystem.Init(Card().Letter()) != 0)
        return state.SkipWithError("Init failed");
    for (auto _ : state) {
        if (theQDiskSystem.LoadFileEntry() != 0 || theQDiskSystem.GetFileList().size() != 256)
            return state.SkipWithError("table not loaded");
    }
    theQDiskSystem.CloseAll();
}
BENCHMARK(BM_LoadFileEntry)->Unit(benchmark::kMicrosecond);

// The sectors Init reads, in its order, with open and close around them.
void BM_PlainReadOfTheSameSectors(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    const int64_t d = Card().DataStart();
    const struct {
        int64_t offset;
        size_t n;
    } reads[] = {{0x8000000, 512}, {0, 512}, {0, 512}, {0x8000000, 512}, {d, 8192}, {d + 0x2000, 512}};
    char buffer[8192];
    for (auto _ : state) {
        const int fd = ::open(Card().Image().c_str(), O_RDONLY);
        for (const auto& r : reads)
            benchmark::DoNotOptimize(::pread(fd, buffer, r.n, r.offset));
        ::close(fd);
    }
}
BENCHMARK(BM_PlainReadOfTheSameSectors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
