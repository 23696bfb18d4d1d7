// Plays a real recording on the real clock with outputs that do nothing, and
// reports how the pacing held: frames presented, frames skipped and the
// largest lateness against each frame's time; and how long the player takes
// from a command (play, seek, speed change) to the next frame, and to stop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "playback/PlayCtrl.h"
#include "storage/AVIDec.h"
#include "storage/DiskFileIO.h"
#include "storage/TickCountNs.h"

namespace {

const std::string kFile = std::string(ZRPLAY_BENCH_DATA_DIR) + "/bench_mjpeg_10s.avi";

class NullPlayer final : public PlayCtrl {
public:
    NullPlayer() { SetDecoders(&m_dec0, &m_dec1); }
    ~NullPlayer() override { DetachDecoders(); }

    void Begin(double factor)
    {
        m_factor = factor;
        m_presented = m_skipped = 0;
        m_worstLateNs = 0;
        m_based = false;
        m_lastIndex = -1;
        m_playing = true;
    }
    bool Playing() const { return m_playing; }
    int64_t Presented() const { return m_presented; }
    int64_t Skipped() const { return m_skipped; }
    double WorstLateMs() const { return static_cast<double>(m_worstLateNs) / 1e6; }

protected:
    int OnVideoFrame(MediaFrame* frame) override
    {
        m_frameIndex = frame->frameIndex;
        m_frameAt = Now();
        ++m_frames;
        if (!m_playing)
            return 0;  // the open's frame, or the rewound one
        const int64_t now = static_cast<int64_t>(TickCountNs());
        const int64_t due = static_cast<int64_t>(static_cast<double>(frame->timeNs) * m_factor);
        if (!m_based) {  // the clock starts at the first frame shown
            m_base = now - due;
            m_based = true;
        }
        m_worstLateNs = std::max(m_worstLateNs, now - (m_base + due));
        if (m_lastIndex >= 0 && frame->frameIndex > m_lastIndex + 1)
            m_skipped += frame->frameIndex - m_lastIndex - 1;
        m_lastIndex = frame->frameIndex;
        ++m_presented;
        return 0;
    }
    int OnAudioPacket(MediaPacket*, int32_t* latencyMs) override
    {
        *latencyMs = 0;
        return 0;
    }
    int OnEvent(int code, void*) override
    {
        if (code == kPlayEventSpeed) {
            m_based = false;  // the clock restarts with the new speed
            m_speedFrames = m_frames.load();
        }
        if (code == kPlayEventEnd)
            m_playing = false;
        return 0;
    }

public:
    static int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
    std::atomic<int64_t> m_frameAt{0};
    std::atomic<int32_t> m_frameIndex{-1};
    std::atomic<int64_t> m_frames{0};
    std::atomic<int64_t> m_speedFrames{-1};  // frames presented when the last speed applied

private:
    DiskFileIO m_file0;
    DiskFileIO m_file1;
    AVIDec m_dec0{&m_file0};
    AVIDec m_dec1{&m_file1};
    double m_factor = 1.0;
    std::atomic<bool> m_playing{false};
    bool m_based = false;
    int64_t m_base = 0;
    int64_t m_worstLateNs = 0;
    int32_t m_lastIndex = -1;
    int64_t m_presented = 0;
    int64_t m_skipped = 0;
};

void BM_PlayRealFile(benchmark::State& state)
{
    const int32_t speedIndex = static_cast<int32_t>(state.range(0));
    NullPlayer player;
    for (auto _ : state) {
        if (player.OpenFile(kFile.c_str()) != 0) {
            state.SkipWithError("the benchmark recording does not open");
            return;
        }
        player.SetSpeed(speedIndex);
        player.Begin(speed::Factor(speedIndex));
        player.Play();
        while (player.Playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        player.Stop();
    }
    state.counters["presented"] = static_cast<double>(player.Presented());
    state.counters["skipped"] = static_cast<double>(player.Skipped());
    state.counters["max_late_ms"] = player.WorstLateMs();
}

// Real time from `since` until `done` holds, in milliseconds; -1 after 5 s.
template <class Done>
double MsUntil(int64_t since, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return static_cast<double>(NullPlayer::Now() - since) / 1e6;
}

void Report(benchmark::State& state, const std::string& name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_best_ms"] = ms.front();
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_worst_ms"] = ms.back();
}

// From each command to the first frame it brings (the goal is 50 ms), and the
// stop; a frame period (33 ms) is the anchor of what a viewer can see.
void BM_CommandLatency(benchmark::State& state)
{
    NullPlayer player;
    std::vector<double> play, seek, faster, normal, stop;
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    for (auto _ : state) {
        if (player.OpenFile(kFile.c_str()) != 0)
            return state.SkipWithError("the benchmark recording does not open");
        player.Begin(1.0);
        int64_t frames = player.m_frames;
        int64_t since = NullPlayer::Now();
        player.Play();
        play.push_back(MsUntil(since, [&] { return player.m_frames > frames; }));
        settle();
        for (auto [speedIndex, into] : {std::pair{8, &faster}, std::pair{4, &normal}}) {
            player.m_speedFrames = -1;
            since = NullPlayer::Now();
            player.SetSpeed(speedIndex);
            into->push_back(MsUntil(since, [&] {
                const int64_t at = player.m_speedFrames;
                return at >= 0 && player.m_frames > at;
            }));
            settle();
        }
        // Any frame after the seek counts: on this file without sound the reader's
        // seek lands on the frame the index gives.
        since = NullPlayer::Now();
        player.Seek(60);
        seek.push_back(MsUntil(since, [&] { return player.m_frameAt > since; }));
        settle();
        since = NullPlayer::Now();
        player.Stop();
        stop.push_back(static_cast<double>(NullPlayer::Now() - since) / 1e6);
    }
    Report(state, "play", play);
    Report(state, "seek", seek);
    Report(state, "to_speed8", faster);
    Report(state, "to_normal", normal);
    Report(state, "stop", stop);
    state.counters["frame_period_ms"] = 1000.0 / 30;
}
BENCHMARK(BM_CommandLatency)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_PlayRealFile)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
