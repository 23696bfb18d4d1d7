// The group export of a card, beside a plain copy of the same bytes from the
// same image in the same run; and the one-camera re-encode in frames per second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CardImageWriter.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/DriveTable.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/ZrfsCardLayout.h"
#include "support/FakeSourceOwner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecordings = 6;

// A 4 GiB card with six 640x480 recordings and one two-camera recording.
class BenchCard {
public:
    BenchCard()
    {
        std::string pattern = fs::temp_directory_path().string() + "/zrbench-XXXXXX";
        m_dir = ::mkdtemp(pattern.data()) ? pattern : "";
        m_image = m_dir + "/card.img";
        zrcam::CardImageOptions options;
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
            const int64_t slot = zrfs::SlotStart(*volume, k + 1);
            m_ok = layout.error.empty() && zrcam::WriteRecording(m_image, slot, layout) == 0;
            if (k < kRecordings)
                m_spans.push_back({slot, 512 + int64_t{layout.chunkBytes}});
            else
                m_twoCameraFrames = layout.videoEntries;
        }
        ::setenv("ZRPLAY_DRIVES", m_image.c_str(), 1);
        platform::RefreshDrives();
        m_number = platform::CurrentDrives().Drives().back().number;
    }
    ~BenchCard()
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    bool Ok() const { return m_ok; }
    const std::string& Dir() const { return m_dir; }
    const std::string& Image() const { return m_image; }
    int Number() const { return m_number; }
    struct Span {
        int64_t offset, bytes;
    };
    // Where the six single-camera recordings' header and chunks lie.
    const std::vector<Span>& Spans() const { return m_spans; }
    int64_t Bytes() const
    {
        int64_t n = 0;
        for (const Span& s : m_spans)
            n += s.bytes;
        return n;
    }
    uint32_t TwoCameraFrames() const { return m_twoCameraFrames; }

private:
    std::string m_dir, m_image;
    std::vector<Span> m_spans;
    uint32_t m_twoCameraFrames = 0;
    int m_number = 0;
    bool m_ok = false;
};

BenchCard& Card()
{
    static BenchCard card;
    return card;
}

// One export job to its end; false when it did not end with WM_JOB_DONE.
bool Export(int first, int count, int32_t channel, const std::string& base)
{
    zrtest::FakeSourceOwner owner;
    owner.digit = char('0' + Card().Number());
    owner.channelChoice = channel;
    CSourceBoxCtx source(&owner);
    SaveJobRecord record{};
    record.entry = first;  // recording k sits at table position k
    record.first = first;
    record.count = count;
    SetOutputBase(record, Card().Dir() + "/" + base);
    source.SetGroupJob(&record, 1, AVI_EVENT_RECORD_BY_GROUP);
    if (!source.Start())
        return false;
    // A failed job posts no WM_JOB_DONE: its WM_SOURCE_ERROR comes first.
    owner.sink.WaitFor(WM_JOB_DONE, 1, std::chrono::seconds(60));
    source.Close();
    return owner.sink.Count(WM_SOURCE_ERROR) == 0;
}

void BM_ExportWithoutReencoding(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(Card().Dir() + "/copy-0.avi");
        state.ResumeTiming();
        if (!Export(0, kRecordings, 0, "copy"))
            return state.SkipWithError("the export failed");
    }
    state.counters["MB/s"] =
        benchmark::Counter(double(Card().Bytes()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportWithoutReencoding)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes read from the image and written to one file, 2 MiB at a time.
void BM_PlainCopyOfTheSameBytes(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    std::vector<char> buffer(2 << 20);
    const std::string out = Card().Dir() + "/plain.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        state.ResumeTiming();
        const int in = ::open(Card().Image().c_str(), O_RDONLY);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (const auto& span : Card().Spans()) {
            for (int64_t done = 0; done < span.bytes;) {
                const auto n = std::min<int64_t>(int64_t(buffer.size()), span.bytes - done);
                const ssize_t got = ::pread(in, buffer.data(), size_t(n), span.offset + done);
                if (got <= 0 || ::write(fd, buffer.data(), size_t(got)) != got)
                    return state.SkipWithError("copy failed");
                done += got;
            }
        }
        ::close(fd);
        ::close(in);
    }
    state.counters["MB/s"] =
        benchmark::Counter(double(Card().Bytes()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainCopyOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportOneCameraReencoded(benchmark::State& state)
{
    if (!Card().Ok())
        return state.SkipWithError("no card image");
    for (auto _ : state) {
        if (!Export(kRecordings, 1, 2, "right"))
            return state.SkipWithError("the export failed");
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(Card().TwoCameraFrames()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportOneCameraReencoded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


BENCHMARK_MAIN();
