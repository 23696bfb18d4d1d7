// Decoding and scaling MJPEG frames through a video channel, beside FFmpeg's own
// single-threaded full-size decoding with the same conversion, interleaved in
// the same process. A view smaller than the picture is served by a reduced
// decode: there the goal is 1.5 times FFmpeg's rate.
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
#include <libswscale/swscale.h>
}

#include "playback/CVideoCtx.h"
#include "support/FakeVideoWindow.h"

namespace {

// A window that takes the picture without showing it: only decoding and
// scaling are measured.
struct NullWindow : FakeVideoWindow {
    bool Present(const platform::Surface&, const platform::Rect&, const platform::Rect&, bool) override { return true; }
};

struct Clip {
    std::string path;
    std::vector<std::vector<uint8_t>> frames;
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

// FFmpeg's own full-size decode, single-threaded, with the same conversion to
// BGRA at the size the channel shows: the reference.
class FfmpegReference {
public:
    FfmpegReference(int width, int height) : m_width(width), m_height(height), m_out(size_t(width) * height * 4)
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        m_ctx = avcodec_alloc_context3(codec);
        m_ctx->thread_count = 1;
        avcodec_open2(m_ctx, codec, nullptr);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
    }
    ~FfmpegReference()
    {
        sws_freeContext(m_sws);
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_ctx);
    }
    bool Frame(std::vector<uint8_t>& bytes)
    {
        m_packet->data = bytes.data();
        m_packet->size = int(bytes.size());
        if (avcodec_send_packet(m_ctx, m_packet) < 0 || avcodec_receive_frame(m_ctx, m_frame) < 0)
            return false;
        if (!m_sws)
            m_sws = sws_getContext(m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), m_width, m_height,
                                   AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {m_out.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_width * 4, 0, 0, 0};
        return sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides) > 0;
    }

private:
    int m_width, m_height;
    std::vector<uint8_t> m_out;
    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
};

Clip& ClipOf(int width, int height, bool twoCameras)
{
    static std::map<std::string, Clip> clips;
    const std::string key = std::to_string(width) + "x" + std::to_string(height);
    auto it = clips.find(key);
    if (it == clips.end()) {
        Clip c;
        c.path = MakeClip(width, height, twoCameras);
        if (!c.path.empty())
            c.frames = SplitFrames(c.path);
        it = clips.emplace(key, std::move(c)).first;
    }
    return it->second;
}

// Frames per second of one pass over the clip.
template <class Step>
double PassFps(Clip& clip, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    int64_t done = 0;
    for (std::vector<uint8_t>& frame : clip.frames)
        done += step(frame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0 ? double(done) / seconds : 0;
}

// The channel and FFmpeg take turns, a pass over the clip each, and the best
// pass of each counts: the machine's other load only ever slows a pass down.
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
    const auto render = [&](std::vector<uint8_t>& bytes) {
        _frame_t f{};
        f.fdata = bytes.data();
        f.fsize = int32_t(bytes.size());
        f.ftype = ft_mjpeg;
        return video.RenderFrame(&f) == 0;
    };
    render(clip.frames[0]);  // the scaled size and the decoder's reduction settle
    render(clip.frames[1]);
    FfmpegReference reference(owner.sws_width, owner.sws_height);
    double best = 0, bestFfmpeg = 0;
    std::vector<double> passes;
    for (auto _ : state) {
        const double fps = PassFps(clip, render);
        passes.push_back(fps);
        best = std::max(best, fps);
        bestFfmpeg = std::max(bestFfmpeg, PassFps(clip, [&](std::vector<uint8_t>& b) { return reference.Frame(b); }));
    }
    std::sort(passes.begin(), passes.end());
    state.counters["fps"] = best;
    state.counters["fps_median"] = passes[passes.size() / 2];
    state.counters["ffmpeg_fps"] = bestFfmpeg;
    state.counters["of_ffmpeg"] = bestFfmpeg > 0 ? best / bestFfmpeg : 0;
    state.counters["reduction"] = video.DecodeReduction();
}

// Two cameras, shown at their own size.
void BM_TwoCameras1280x480(benchmark::State& state) { DecodeAndScale(state, 1280, 480, true, {0, 0, 1280, 480}); }
// Full HD, shown at its own size.
void BM_FullHd1920x1080(benchmark::State& state) { DecodeAndScale(state, 1920, 1080, false, {0, 0, 1920, 1080}); }
// Full HD, scaled down into a 1280 × 720 view.
void BM_FullHdInto720p(benchmark::State& state) { DecodeAndScale(state, 1920, 1080, false, {0, 0, 1280, 720}); }

// Views of half the picture's width: the decoder gives a reduced picture.
void BM_TwoCamerasInto640x240(benchmark::State& state) { DecodeAndScale(state, 1280, 480, true, {0, 0, 640, 240}); }
void BM_FullHdInto960x540(benchmark::State& state) { DecodeAndScale(state, 1920, 1080, false, {0, 0, 960, 540}); }

BENCHMARK(BM_TwoCameras1280x480)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoCamerasInto640x240)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullHd1920x1080)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullHdInto720p)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullHdInto960x540)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
