// Decoding and scaling MJPEG frames through a video channel, beside FFmpeg's own
// single-threaded decoding rate of the same file, measured in the same run.
// The goal: at least 0.9 of FFmpeg's frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "playback/CVideoCtx.h"
#include "support/FakeVideoWindow.h"

namespace {

// A window that takes the picture without showing it: only decoding and
// scaling are measured.
struct NullWindow : FakeVideoWindow {
    bool Present(const platform::Surface&, const platform::Rect&, const platform::Rect&, bool) override
    {
        return true;
    }
};

struct Clip {
    std::string path;
    std::vector<std::vector<uint8_t>> frames;
    double ffmpegFps = 0;       // decoding alone: the reference
    double ffmpegBgraFps = 0;   // decoding and converting to BGRA, for comparison
};

std::string TempDir()
{
    static const std::string dir = [] {
        char name[] = "/tmp/zrplay-bench-XXXXXX";
        return std::string(mkdtemp(name) ? name : "/tmp");
    }();
    return dir;
}

// 10 s of test pattern at 30 fps, MJPEG q5 4:2:2 as the camera writes it; two
// cameras are two patterns side by side.
std::string MakeClip(int width, int height, bool twoCameras)
{
    const std::string path = TempDir() + "/clip_" + std::to_string(width) + "x" + std::to_string(height) + ".mjpeg";
    const int w = twoCameras ? width / 2 : width;
    const std::string size = std::to_string(w) + "x" + std::to_string(height);
    std::string graph = twoCameras ? "testsrc=size=" + size + ":rate=30:duration=10[a];testsrc2=size=" + size +
                                         ":rate=30:duration=10[b];[a][b]hstack"
                                   : "testsrc=size=" + size + ":rate=30:duration=10";
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -filter_complex '" + graph +
                            "' -c:v mjpeg -q:v 5 -pix_fmt yuvj422p -f mjpeg " + path;
    return std::system(cmd.c_str()) == 0 ? path : std::string();
}

// The file's JPEG pictures, split by FFmpeg's own MJPEG parser.
std::vector<std::vector<uint8_t>> SplitFrames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> frames;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_MJPEG);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    const uint8_t* p = data.data();
    int left = int(data.size());
    while (parser && ctx) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(parser, ctx, &out, &outSize, p, left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        p += used;
        left -= used;
        if (outSize > 0)
            frames.emplace_back(out, out + outSize);
        if (left == 0 && outSize == 0)
            break;
    }
    avcodec_free_context(&ctx);
    av_parser_close(parser);
    return frames;
}

// FFmpeg's decoding rate from its own benchmark report (real time) of one run.
double FfmpegRunFps(const std::string& path, size_t frames, const std::string& output)
{
    const std::string cmd = "ffmpeg -nostdin -hide_banner -benchmark -threads 1 -filter_threads 1 -i " + path +
                            " " + output + " -f null - 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return 0;
    double rtime = 0;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        const char* r = strstr(line, "rtime=");
        if (r)
            rtime = atof(r + 6);
    }
    pclose(pipe);
    return rtime > 0 ? double(frames) / rtime : 0;
}

// The best of three runs: the machine's other load only ever slows a run down.
// `output` adds options for the decoded pictures (empty: decoding alone).
double FfmpegFps(const std::string& path, size_t frames, const std::string& output = "")
{
    double best = 0;
    for (int i = 0; i < 3; ++i)
        best = std::max(best, FfmpegRunFps(path, frames, output));
    return best;
}

Clip& ClipOf(int width, int height, bool twoCameras)
{
    static std::map<std::string, Clip> clips;
    const std::string key = std::to_string(width) + "x" + std::to_string(height);
    auto it = clips.find(key);
    if (it == clips.end()) {
        Clip c;
        c.path = MakeClip(width, height, twoCameras);
        if (!c.path.empty()) {
            c.frames = SplitFrames(c.path);
            c.ffmpegFps = FfmpegFps(c.path, c.frames.size());
            c.ffmpegBgraFps = FfmpegFps(c.path, c.frames.size(), "-pix_fmt bgra");
        }
        it = clips.emplace(key, std::move(c)).first;
    }
    return it->second;
}

void DecodeAndScale(benchmark::State& state, int width, int height, bool twoCameras, platform::Rect client)
{
    Clip& clip = ClipOf(width, height, twoCameras);
    if (clip.frames.empty()) {
        state.SkipWithError("no clip: is ffmpeg installed?");
        return;
    }
    VideoChannelOwner owner;
    NullWindow window;
    window.client = client;
    window.screen = {2560, 1440};
    CVideoCtx video(&owner);
    if (!video.Attach(&window)) {
        state.SkipWithError("no output");
        return;
    }
    size_t i = 0;
    int64_t drawn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        _frame_t f{};
        f.fdata = clip.frames[i].data();
        f.fsize = int32_t(clip.frames[i].size());
        f.ftype = ft_mjpeg;
        drawn += video.RenderFrame(&f) == 0;
        i = (i + 1) % clip.frames.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? double(drawn) / seconds : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = fps;
    state.counters["ffmpeg_fps"] = clip.ffmpegFps;
    state.counters["ffmpeg_bgra_fps"] = clip.ffmpegBgraFps;
    state.counters["of_ffmpeg"] = clip.ffmpegFps > 0 ? fps / clip.ffmpegFps : 0;
    state.counters["not_drawn"] = double(int64_t(state.iterations()) - drawn);
}

// Two cameras, shown at their own size.
void BM_TwoCameras1280x480(benchmark::State& state) { DecodeAndScale(state, 1280, 480, true, {0, 0, 1280, 480}); }
// Full HD, shown at its own size.
void BM_FullHd1920x1080(benchmark::State& state) { DecodeAndScale(state, 1920, 1080, false, {0, 0, 1920, 1080}); }
// Full HD, scaled down into a 1280 × 720 view.
void BM_FullHdInto720p(benchmark::State& state) { DecodeAndScale(state, 1920, 1080, false, {0, 0, 1280, 720}); }

BENCHMARK(BM_TwoCameras1280x480)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FullHd1920x1080)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FullHdInto720p)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
