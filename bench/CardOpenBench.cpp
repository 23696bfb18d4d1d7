// Opening a card and loading a full file table of 256 entries, beside a plain
// read of the same sectors in the same run, cached and from the disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Drops the image's pages from the page cache, so that the next read goes to the disk.
void DropCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The sectors Init reads, in its order, with open and close around them.
void PlainReadOfTheSameSectors()
{
    const int64_t d = Card().DataStart();
    const struct {
        int64_t offset;
        size_t n;
    } reads[] = {{0x8000000, 512}, {0, 512}, {0, 512}, {0x8000000, 512}, {d, 8192}, {d + 0x2000, 512}};
    char buffer[8192];
    const int fd = ::open(Card().Image().c_str(), O_RDONLY);
    for (const auto& r : reads)
        benchmark::DoNotOptimize(::pread(fd, buffer, r.n, r.offset));
    ::close(fd);
}

void Report(benchmark::State& state, const std::string& name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_best_ms"] = ms.front();
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
}

// Opening the card (Init, watchdog started) against a plain read of the same
// sectors, one after the other in each iteration; cached or from the disk.
void BM_CardOpenVsRawRead(benchmark::State& state)
{
    const bool uncached = state.range(0) == 0;
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    std::vector<double> open, raw;
    for (auto _ : state) {
        if (uncached)
            DropCache(Card().Image());
        auto start = std::chrono::steady_clock::now();
        if (theQDiskSystem.Init(Card().Letter()) != 0)
            return state.SkipWithError("Init failed");
        open.push_back(MsSince(start));
        theQDiskSystem.CloseAll();
        if (uncached)
            DropCache(Card().Image());
        start = std::chrono::steady_clock::now();
        PlainReadOfTheSameSectors();
        raw.push_back(MsSince(start));
    }
    Report(state, "open", open);
    Report(state, "raw_read", raw);
    state.counters["open_per_raw_best"] =
        *std::min_element(open.begin(), open.end()) / *std::min_element(raw.begin(), raw.end());
}
BENCHMARK(BM_CardOpenVsRawRead)->Arg(1)->Arg(0)->ArgNames({"cached"})->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
