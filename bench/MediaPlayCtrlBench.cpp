// Plays a two-camera recording straight from a card image at a fast speed on the
// real clock: each frame is decoded and drawn by channel 1's video output into a
// screenless window, sound goes to the null device. Reports the frames presented
// per second, the frames skipped (a player that keeps up skips none beside its
// stride) and the process's peak memory; a short and a long recording.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "BenchCard.h"
#include "playback/CABuffer2.h"
#include "playback/CAudioOut.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/QDiskSystem.h"
#include "support/FakeVideoWindow.h"

namespace {

// The controller's part for the player: outputs of channel 1, no owner window.
class BenchHost final : public MediaPlayerHost, public VideoChannelOwner {
public:
    BenchHost()
    {
        videoQueue.Init(CVBuffer2::kAreaSize, CVBuffer2::kReserve, 0);
        audioQueue.Init(CABuffer2::kAreaSize, CABuffer2::kReserve, 0);
        video.Attach(&window);
    }
    CVideoCtx* Channel1Video() override { return &video; }
    CVBuffer2* Channel1VideoQueue() override { return &videoQueue; }
    CABuffer2* Channel1AudioQueue() override { return &audioQueue; }
    platform::VideoWindow* Channel1Window() override { return &window; }
    int32_t SpeedLabel() override { return DisplaySpeed(); }
    void ClearOsdMessage() override {}
    void PostToOwner(uint32_t msg, intptr_t, std::vector<uint8_t>) override
    {
        if (msg == 8024)  // the end of playback
            ended = true;
    }
    void DrawOsd(int, platform::Surface&, const _frame_t& frame, int32_t, int32_t, int32_t) override
    {
        if (!counting)
            return;
        if (last >= 0 && int64_t{frame.frame_no} > last + 1)
            skipped += int64_t{frame.frame_no} - last - 1;
        last = frame.frame_no;
        ++presented;
    }

    FakeVideoWindow window;
    CVBuffer2 videoQueue;
    CABuffer2 audioQueue;
    CVideoCtx video{this};
    std::atomic<bool> ended{false};
    std::atomic<bool> counting{false};
    int64_t last = -1;
    int64_t presented = 0;
    int64_t skipped = 0;
};

// One two-camera recording of `seconds`.
bool OpenCard(int seconds)
{
    zrcam::RecordingPlan plan;
    plan.width = 1280;
    plan.height = 480;
    plan.twoCameras = true;
    plan.seconds = seconds;
    return bench::OpenCard("zrplay_bench_media", plan);
}

void BM_CardTwoCameras(benchmark::State& state)
{
    const auto speedIndex = static_cast<int32_t>(state.range(0));
    const int recorded = static_cast<int>(state.range(1));
    if (!OpenCard(recorded)) {
        state.SkipWithError("no card image");
        return;
    }
    BenchHost host;
    MediaPlayCtrl player(&host);
    player.SetSourceType(kSourceCard);
    if (player.LoadFileList(nullptr) != 1) {
        state.SkipWithError("the recording is not listed");
        return;
    }
    host.SetDisplaySpeed(speed::kLabelCode[speedIndex]);
    double seconds = 0;
    for (auto _ : state) {
        host.ended = false;
        host.last = -1;
        player.OpenListItem(0);
        player.SetSpeed(speedIndex);
        host.counting = true;
        const auto start = std::chrono::steady_clock::now();
        player.Play();
        while (!host.ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        host.counting = false;
        player.Stop();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["presented_fps"] = seconds > 0 ? double(host.presented) / seconds : 0;
    state.counters["skipped_frames"] = benchmark::Counter(double(host.skipped), benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    player.DetachDecoders();
    theQDiskSystem.CloseAll();
    // Released now: at exit the process clock the null sound buffer reads may be gone already.
    g_AudioOut.ReleaseBuffer();
}
BENCHMARK(BM_CardTwoCameras)
    ->Args({8, 10})
    ->Args({8, 200})
    ->Args({4, 200})
    ->ArgNames({"speed", "seconds"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
