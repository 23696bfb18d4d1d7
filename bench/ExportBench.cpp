// The group export of a card without re-encoding, for 1, 10 and 30 recordings,
// each beside plain copies measured in the same run, cached and uncached; and
// the one-camera re-encode in frames per second.
//
// Each round times the export and then the copies, one after the other, so that
// the machine's load meets them alike; a figure is the best of its rounds, with
// the median beside it for the spread, and each ratio is given twice: best
// against best, and the median of the rounds' own ratios. The anchors:
//   copy_in   the bytes the export reads (each recording's header, chunks,
//             index and side blocks) read and written to one file, 2 MiB at a time;
//   copy_out  the same reads, and as many bytes written as the export writes (its
//             sound is PCM, four times the card's ADPCM): the bytes past copy_in's
//             are each recording's first ones again, read from the cache.
// The export reads what both read and writes what copy_out writes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "CardImageWriter.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/DriveTable.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/LittleEndian.h"
#include "storage/ZrfsCardLayout.h"
#include "storage/CSourceOwner.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRecordings = 30;
constexpr int kRounds = 15;

struct Span {
    int64_t offset, bytes;
};

// The pieces of a slot that the export reads: the header and chunks up to the
// end of the index, and the three side blocks' heads and payloads.
std::vector<Span> ReadSpans(int fd, int64_t slot)
{
    uint8_t header[512];
    if (::pread(fd, header, sizeof header, slot) != ssize_t(sizeof header))
        return {};
    const int64_t indexAt = zrfs::kMovieList + int64_t{le::Read<uint32_t>(header, zrfs::kHeaderMovieSize)};
    uint8_t indexHead[16];
    if (::pread(fd, indexHead, sizeof indexHead, slot + indexAt) != ssize_t(sizeof indexHead))
        return {};
    std::vector<Span> spans{{slot, indexAt + 16 + le::Read<uint32_t>(indexHead, 12)}};
    for (const int64_t block : {zrfs::kGpsBlock, zrfs::kGSensorBlock, zrfs::kIqBlock}) {
        uint8_t head[8];
        if (::pread(fd, head, sizeof head, slot + block) == ssize_t(sizeof head))
            spans.push_back({slot + block, 512 + le::Read<uint32_t>(head, 4)});
    }
    return spans;
}

// An 8 GiB card with thirty 4 s recordings of 640x480 and one of two cameras.
class BenchCard {
public:
    BenchCard()
    {
        std::string pattern = fs::temp_directory_path().string() + "/zrbench-XXXXXX";
        m_dir = ::mkdtemp(pattern.data()) ? pattern : "";
        m_image = m_dir + "/card.img";
        zrcam::CardImageOptions options;
        options.bytes = 8ull << 30;
        m_ok = !m_dir.empty() && zrcam::WriteCardImage(m_image, options) == 0;
        const auto volume = zrfs::ComputeVolume(options.bytes / 512);
        m_ok = m_ok && volume.has_value();
        for (int k = 0; m_ok && k <= kRecordings; ++k) {
            zrcam::RecordingPlan plan;
            plan.seconds = 4;
            plan.time = ZrTime{24, 5, 17, 8, uint8_t(k), 0};
            if (k == kRecordings) {  // the last one, for the re-encode
                plan.width = 1280;
                plan.twoCameras = true;
                plan.seconds = 2;
            }
            const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
            m_ok = layout.error.empty() && zrcam::WriteRecording(m_image, zrfs::SlotStart(*volume, k + 1), layout) == 0;
            m_slots.push_back(zrfs::SlotStart(*volume, k + 1));
            if (k == kRecordings)
                m_twoCameraFrames = layout.videoEntries;
        }
        m_fd = ::open(m_image.c_str(), O_RDONLY);
        m_ok = m_ok && m_fd >= 0 && ::fdatasync(m_fd) == 0;  // clean pages, so that they can be dropped
        ::setenv("ZRPLAY_DRIVES", m_image.c_str(), 1);
        platform::RefreshDrives();
        m_number = platform::CurrentDrives().Drives().back().number;
    }
    ~BenchCard()
    {
        ::close(m_fd);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    bool Ok() const { return m_ok; }
    const std::string& Dir() const { return m_dir; }
    int Number() const { return m_number; }
    int Fd() const { return m_fd; }
    std::vector<Span> Spans(int count) const
    {
        std::vector<Span> out;
        for (int k = 0; k < count; ++k) {
            const auto spans = ReadSpans(m_fd, m_slots[size_t(k)]);
            out.insert(out.end(), spans.begin(), spans.end());
        }
        return out;
    }
    // Drops the image's pages from the page cache, as a card not read before.
    void Uncache() const { ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED); }
    uint32_t TwoCameraFrames() const { return m_twoCameraFrames; }

private:
    std::string m_dir, m_image;
    std::vector<int64_t> m_slots;
    uint32_t m_twoCameraFrames = 0;
    int m_number = 0;
    int m_fd = -1;
    bool m_ok = false;
};

BenchCard& Card()
{
    static BenchCard card;
    return card;
}

// The controller as the card source sees it. Each message is counted and the
// job's start and end are timed where they are posted; the waiting thread is
// woken only by the job's end, so that the export is not charged with waking
// it at every progress step (the copies have no one to tell).
class JobOwner final : public CSourceOwner, public platform::OwnerSink {
public:
    bool IsCardSource() const override { return true; }
    char SourceDriveDigit() const override { return char('0' + Card().Number()); }
    int32_t ExportChannelChoice() const override { return channel; }
    void ResetFirstChannelQueues() override {}
    platform::OwnerSink* OwnerWindow() const override { return const_cast<JobOwner*>(this); }
    bool Post(platform::OwnerEvent event) override
    {
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        if (event.message == WM_JOB_STARTED)
            started = now;
        if (event.message == WM_JOB_DONE || event.message == WM_SOURCE_ERROR) {
            ended = now;
            failed = failed || event.message == WM_SOURCE_ERROR;
            done = true;
            m_changed.notify_all();
        }
        return true;
    }
    intptr_t Send(platform::OwnerEvent event) override { return Post(std::move(event)); }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        done = failed = false;
    }
    // True when the job ended with WM_JOB_DONE within `timeout`.
    bool WaitForEnd(std::chrono::seconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return done; }) && !failed;
    }

    std::atomic<int32_t> channel{0};
    Clock::time_point started, ended;  // when WM_JOB_STARTED and the last message were posted
    bool done = false;
    bool failed = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Where one job's time went: from the call to the worker's first message (the
// scan and the thread start), from there to its last one (the copy itself),
// and from there to the caller seeing it.
struct JobPhases {
    double startMs = 0, workMs = 0, handOffMs = 0;
};

// A card source kept across jobs, as the controller keeps its own: each job
// scans the card at its start, and the source is closed when it is done, as
// the main window closes it on WM_JOB_DONE.
class Exporter {
public:
    // One job from its start to WM_JOB_DONE; false when it failed.
    bool Run(int first, int count, int32_t channel, const std::string& base)
    {
        m_owner.Clear();
        m_owner.channel = channel;
        m_record = {};
        m_record.entry = first;  // recording k sits at table position k
        m_record.first = first;
        m_record.count = count;
        SetOutputBase(m_record, Card().Dir() + "/" + base);
        const auto start = Clock::now();
        m_source.SetGroupJob(&m_record, 1, AVI_EVENT_RECORD_BY_GROUP);
        if (!m_source.Start())
            return false;
        const bool ok = m_owner.WaitForEnd(std::chrono::seconds(60));
        const auto seen = Clock::now();
        m_phases = {Ms(m_owner.started - start), Ms(m_owner.ended - m_owner.started), Ms(seen - m_owner.ended)};
        return ok;
    }
    void Close() { m_source.Close(); }
    JobPhases LastPhases() const { return m_phases; }

private:
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    JobOwner m_owner;
    CSourceBoxCtx m_source{&m_owner};
    SaveJobRecord m_record{};
    JobPhases m_phases;
};

void RemoveOutputs(const std::string& base)
{
    for (int n = 0; n < 4; ++n)
        fs::remove(Card().Dir() + "/" + base + "-" + std::to_string(n) + ".avi");
}

int64_t OutputBytes(const std::string& base)
{
    int64_t n = 0;
    for (int k = 0; k < 4; ++k) {
        std::error_code ec;
        const auto size = fs::file_size(Card().Dir() + "/" + base + "-" + std::to_string(k) + ".avi", ec);
        n += ec ? 0 : int64_t(size);
    }
    return n;
}

// Reads `spans` and writes them to `out`, 2 MiB at a time; false when it failed.
bool PlainCopy(const std::vector<Span>& spans, const std::string& out, std::vector<char>& buffer)
{
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    for (const Span& span : spans) {
        for (int64_t done = 0; ok && done < span.bytes;) {
            const auto n = std::min<int64_t>(int64_t(buffer.size()), span.bytes - done);
            const ssize_t got = ::pread(Card().Fd(), buffer.data(), size_t(n), span.offset + done);
            ok = got > 0 && ::write(fd, buffer.data(), size_t(got)) == got;
            done += got;
        }
    }
    return ::close(fd) == 0 && ok;
}

// The spans and, for each recording, its first bytes again, as many as make
// `total`: the writes of the export with its reads (the repeats come from the cache).
std::vector<Span> GrownTo(const std::vector<Span>& spans, int64_t total)
{
    int64_t now = 0;
    for (const Span& s : spans)
        now += s.bytes;
    std::vector<Span> out = spans;
    for (const Span& s : spans) {
        if (s.bytes > 4096)  // a recording's header and chunks
            out.push_back({s.offset, (total - now) * s.bytes / now});
    }
    return out;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Samples {
    std::vector<double> ms;
    double Best() const { return *std::min_element(ms.begin(), ms.end()); }
    double Median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

// The median over the rounds of `anchor`'s time against `measured`'s.
double PairedRatio(const Samples& anchor, const Samples& measured)
{
    Samples ratios;
    for (size_t k = 0; k < anchor.ms.size() && k < measured.ms.size(); ++k)
        ratios.ms.push_back(anchor.ms[k] / measured.ms[k]);
    return ratios.ms.empty() ? 0 : ratios.Median();
}

template <typename Work>
bool Timed(Samples& samples, bool uncached, const std::string& output, Work work)
{
    RemoveOutputs(output);
    fs::remove(Card().Dir() + "/" + output);
    if (uncached)
        Card().Uncache();
    const auto start = Clock::now();
    const bool ok = work();
    samples.ms.push_back(Milliseconds(Clock::now() - start));
    return ok;
}

struct PhaseSamples {
    Samples start, work, handOff;
};

bool TimedExport(Samples& samples, PhaseSamples& phases, bool uncached, Exporter& exporter, int count)
{
    const bool ok = Timed(samples, uncached, "copy", [&] { return exporter.Run(0, count, 0, "copy"); });
    exporter.Close();
    const JobPhases p = exporter.LastPhases();
    phases.start.ms.push_back(p.startMs);
    phases.work.ms.push_back(p.workMs);
    phases.handOff.ms.push_back(p.handOffMs);
    return ok;
}

// Export and copies of recordings [0, count), interleaved round by round.
void ExportBeside(benchmark::State& state, bool uncached)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    const int count = int(state.range(0));
    Exporter exporter;
    RemoveOutputs("warm");
    const bool warmed = exporter.Run(0, count, 0, "warm");  // the source's first job makes its buffers
    exporter.Close();
    if (!warmed)
        return state.SkipWithError("the export failed");
    const std::vector<Span> in = Card().Spans(count);
    const std::vector<Span> out = GrownTo(in, OutputBytes("warm"));
    std::vector<char> buffer(2 << 20);
    Samples exportMs, copyInMs, copyOutMs;
    PhaseSamples phases;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!TimedExport(exportMs, phases, uncached, exporter, count) ||
                !Timed(copyInMs, uncached, "in.bin", [&] { return PlainCopy(in, Card().Dir() + "/in.bin", buffer); }) ||
                !Timed(copyOutMs, uncached, "out.bin",
                       [&] { return PlainCopy(out, Card().Dir() + "/out.bin", buffer); }))
                return state.SkipWithError("a run failed");
        }
        state.SetIterationTime(exportMs.Best() / 1000);
    }
    int64_t inBytes = 0;
    for (const Span& s : in)
        inBytes += s.bytes;
    state.counters["export_ms"] = exportMs.Best();
    state.counters["export_med"] = exportMs.Median();
    // Where the export's time goes (best of the rounds each): the scan and the
    // worker's start, the job on the worker, the caller seeing its end.
    state.counters["start_ms"] = phases.start.Best();
    state.counters["job_ms"] = phases.work.Best();
    state.counters["handoff_ms"] = phases.handOff.Best();
    state.counters["copy_in_ms"] = copyInMs.Best();
    state.counters["copy_in_med"] = copyInMs.Median();
    state.counters["copy_out_ms"] = copyOutMs.Best();
    state.counters["copy_out_med"] = copyOutMs.Median();
    // How much of a copy's speed the export reaches: best against best.
    state.counters["of_copy_in"] = copyInMs.Best() / exportMs.Best();
    state.counters["of_copy_out"] = copyOutMs.Best() / exportMs.Best();
    // The same, round by round (each export beside the copies right after it),
    // the median of the rounds: steadier where the machine's speed drifts.
    state.counters["paired_in"] = PairedRatio(copyInMs, exportMs);
    state.counters["paired_out"] = PairedRatio(copyOutMs, exportMs);
    state.counters["MB_in"] = double(inBytes) / 1e6;
    state.counters["MB_out"] = double(OutputBytes("warm")) / 1e6;
}

void BM_ExportCached(benchmark::State& state) { ExportBeside(state, false); }
void BM_ExportUncached(benchmark::State& state) { ExportBeside(state, true); }
BENCHMARK(BM_ExportCached)->Arg(1)->Arg(10)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportUncached)->Arg(1)->Arg(10)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExportOneCameraReencoded(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    Exporter exporter;
    for (auto _ : state) {
        const bool ok = exporter.Run(kRecordings, 1, 2, "right");
        exporter.Close();
        if (!ok)
            return state.SkipWithError("the export failed");
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(Card().TwoCameraFrames()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportOneCameraReencoded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
