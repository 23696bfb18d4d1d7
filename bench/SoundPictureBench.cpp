// Sound against picture: plays a recording whose sound clicks on the same frames
// that are all white, at normal speed, through the player into a Qt video window
// and the Qt sound output. The sound server's output (its default sink's monitor)
// is recorded with parec; each click's time as heard is set against the time its
// white frame was presented. Positive offsets: the sound comes after the picture.
// Goal: within 45 ms, the sound never more than 15 ms ahead.
//
// Needs a sound server: run it under tests/platform_qt/with_pulseaudio.sh, which
// starts a private one on a null sink.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchCard.h"
#include "platform/qt/QtVideoWindow.h"
#include "platform/qt/SoundOutput.h"
#include "playback/CABuffer2.h"
#include "playback/CAudioOut.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/QDiskSystem.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kFps = 30;
constexpr int kSeconds = 14;
constexpr double kGoalLagMs = 45;
constexpr double kGoalLeadMs = 15;

// A flash at the middle of every second from the third on: the player's clock
// has followed the sound by then.
std::vector<int> FlashFrames()
{
    std::vector<int> frames;
    for (int s = 2; s < kSeconds - 1; ++s)
        frames.push_back(s * kFps + kFps / 2);
    return frames;
}

// Notes when a white picture reaches the window.
class FlashWindow final : public platform::qt::QtVideoWindow {
public:
    bool Present(const platform::Surface& surface, const platform::Rect& src, const platform::Rect& dest,
                 bool rotate180) override
    {
        const bool shown = QtVideoWindow::Present(surface, src, dest, rotate180);
        const bool white = IsWhite(surface, (src.left + src.right) / 2, (src.top + src.bottom) / 2);
        if (white && !m_white) {
            std::lock_guard lock(m_mutex);
            m_flashes.push_back(Clock::now());
        }
        m_white = white;
        return shown;
    }

    std::vector<Clock::time_point> Flashes()
    {
        std::lock_guard lock(m_mutex);
        return m_flashes;
    }

private:
    static bool IsWhite(const platform::Surface& s, int x, int y)
    {
        const uint8_t* p = s.Bits() + y * s.Pitch() + x * s.BitsPerPixel() / 8;
        if (s.Format() == platform::PixelFormat::Bgra32)
            return p[0] > 200 && p[1] > 200 && p[2] > 200;
        const uint16_t v = static_cast<uint16_t>(p[0] | p[1] << 8);
        return (v >> 11) > 25 && ((v >> 5) & 63) > 51 && (v & 31) > 25;
    }

    std::mutex m_mutex;
    std::vector<Clock::time_point> m_flashes;
    bool m_white = false;
};

// The controller's part for the player: outputs of channel 1, no owner window.
class SyncHost final : public MediaPlayerHost, public VideoChannelOwner {
public:
    SyncHost()
    {
        videoQueue.Init(CVBuffer2::kAreaSize, CVBuffer2::kReserve, 0);
        audioQueue.Init(CABuffer2::kAreaSize, CABuffer2::kReserve, 0);
        window.resize(640, 480);
        window.show();
        video.Attach(&window);
    }
    CVideoCtx* Channel1Video() override { return &video; }
    CVBuffer2* Channel1VideoQueue() override { return &videoQueue; }
    CABuffer2* Channel1AudioQueue() override { return &audioQueue; }
    platform::VideoWindow* Channel1Window() override { return &window; }
    int32_t SpeedLabel() override { return speed::kLabelCode[speed::kNormal]; }
    void ClearOsdMessage() override {}
    void PostToOwner(uint32_t msg, intptr_t, std::vector<uint8_t>) override
    {
        if (msg == 8024)  // the end of playback
            ended = true;
    }
    void DrawOsd(int, platform::Surface&, const _frame_t&, int32_t, int32_t, int32_t) override {}

    FlashWindow window;
    CVBuffer2 videoQueue;
    CABuffer2 audioQueue;
    CVideoCtx video{this};
    std::atomic<bool> ended{false};
};

// The default sink's monitor as parec records it, each read stamped with the
// time it came in.
class MonitorRecorder {
public:
    MonitorRecorder(int rate, int channels) : m_rate(rate), m_channels(channels) {}
    ~MonitorRecorder() { Stop(); }

    bool Start()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string rate = "--rate=" + std::to_string(m_rate);
        const std::string channels = "--channels=" + std::to_string(m_channels);
        // A short fragment, so that each read comes in right after the server played it.
        std::vector<std::string> args = {"parec", "-d",     "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                         rate,    channels, "--latency-msec=2"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            return false;
        }
        m_fd = pipeFds[0];
        m_thread = std::thread([this] { ReadAll(); });
        return true;
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    // When the first frame recorded was heard: from the read that came in
    // soonest after the frames it ended with, as the server plays at a steady rate.
    Clock::time_point Origin() const
    {
        Clock::time_point best = Clock::time_point::max();
        for (const auto& [frames, at] : m_reads)
            best = std::min(best, at - Frames(frames));
        return best;
    }

    // The frames (one sample per channel) at which a click starts: a swing above
    // a quarter of full scale after at least 200 ms of quiet.
    std::vector<size_t> Clicks() const
    {
        std::vector<size_t> clicks;
        const size_t quiet = size_t(m_rate) / 5;
        size_t lastLoud = 0;
        bool any = false;
        for (size_t f = 0; f * m_channels < m_samples.size(); ++f) {
            if (std::abs(int(m_samples[f * m_channels])) < 8000)
                continue;
            if (!any || f - lastLoud > quiet)
                clicks.push_back(f);
            lastLoud = f;
            any = true;
        }
        return clicks;
    }

    Clock::duration Frames(size_t frames) const
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / m_rate));
    }

private:
    void ReadAll()
    {
        std::vector<int16_t> chunk(4096);
        std::vector<uint8_t> bytes;  // what came in, less the whole frames taken from it
        for (;;) {
            const ssize_t n = read(m_fd, chunk.data(), chunk.size() * 2);
            if (n <= 0)
                return;
            const Clock::time_point at = Clock::now();
            const auto* p = reinterpret_cast<const uint8_t*>(chunk.data());
            bytes.insert(bytes.end(), p, p + n);
            const size_t whole = bytes.size() / (2 * m_channels) * (2 * m_channels);
            for (size_t i = 0; i < whole; i += 2)
                m_samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
            bytes.erase(bytes.begin(), bytes.begin() + long(whole));
            m_reads.emplace_back(m_samples.size() / m_channels, at);
        }
    }

    int m_rate;
    int m_channels;
    pid_t m_pid = 0;
    int m_fd = -1;
    std::thread m_thread;
    std::vector<int16_t> m_samples;
    std::vector<std::pair<size_t, Clock::time_point>> m_reads;
};

// The default sink's rate and channels as the server lists it; 44100 Hz stereo
// when it cannot be read.
std::pair<int, int> SinkSpec()
{
    int rate = 44100, channels = 2;
    if (FILE* p = popen("pactl list short sinks", "r")) {
        char line[512];
        while (fgets(line, sizeof line, p)) {
            const char* ch = strstr(line, "ch ");
            if (!ch)
                continue;
            const char* start = ch;
            while (start > line && start[-1] >= '0' && start[-1] <= '9')
                --start;
            channels = atoi(start);
            rate = atoi(ch + 3);
            break;
        }
        pclose(p);
    }
    return {rate, channels};
}

void BM_SoundAgainstPicture(benchmark::State& state)
{
    if (!platform::qt::InstallSoundOutput()) {
        state.SkipWithError("no audio output: run under tests/platform_qt/with_pulseaudio.sh");
        return;
    }
    zrcam::RecordingPlan plan;
    plan.seconds = kSeconds;
    plan.fps = kFps;
    plan.flashFrames = FlashFrames();
    if (!bench::OpenCard("zrplay_bench_sync", plan)) {
        state.SkipWithError("no card image");
        return;
    }
    const auto [rate, channels] = SinkSpec();
    std::vector<double> offsets;
    for (auto _ : state) {
        SyncHost host;
        MediaPlayCtrl player(&host);
        player.SetSourceType(kSourceCard);
        if (player.LoadFileList(nullptr) != 1) {
            state.SkipWithError("the recording is not listed");
            return;
        }
        MonitorRecorder recorder(rate, channels);
        if (!recorder.Start()) {
            state.SkipWithError("parec did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the recorder settles
        player.OpenListItem(0);
        player.Play();
        while (!host.ended) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        player.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last click reaches the monitor
        recorder.Stop();
        const std::vector<Clock::time_point> flashes = host.window.Flashes();
        const std::vector<size_t> clicks = recorder.Clicks();
        const Clock::time_point origin = recorder.Origin();
        const size_t pairs = std::min(flashes.size(), clicks.size());
        if (flashes.size() != clicks.size())
            std::fprintf(stderr, "%zu flashes shown, %zu clicks heard\n", flashes.size(), clicks.size());
        for (size_t i = 0; i < pairs; ++i)
            offsets.push_back(Ms(origin + recorder.Frames(clicks[i]) - flashes[i]));
        player.DetachDecoders();
        g_AudioOut.ReleaseBuffer();
    }
    theQDiskSystem.CloseAll();
    if (offsets.empty()) {
        state.SkipWithError("no click and flash were measured");
        return;
    }
    std::string list;
    for (double o : offsets)
        list += std::to_string(int(std::lround(o))) + " ";
    std::fprintf(stderr, "sound after picture, ms: %s\n", list.c_str());
    std::sort(offsets.begin(), offsets.end());
    state.counters["offset_ms_median"] = offsets[offsets.size() / 2];
    state.counters["offset_ms_min"] = offsets.front();
    state.counters["offset_ms_max"] = offsets.back();
    state.counters["goal_max_ms"] = kGoalLagMs;
    state.counters["goal_min_ms"] = -kGoalLeadMs;
    state.counters["measured"] = double(offsets.size());
}
BENCHMARK(BM_SoundAgainstPicture)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::SetSoundDeviceFactory({});
    return 0;
}
