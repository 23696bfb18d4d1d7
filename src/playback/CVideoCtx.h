#pragma once
// One video channel: decodes an MJPEG frame, scales it straight into the
// channel's off-screen surface, lets the controller draw the on-screen text on
// it and blits it into the window in the picture's proportions. Each frame also
// tells the owner window the play position and the GPS state.
#include <cstdint>
#include <vector>

#include "platform/Rect.h"
#include "platform/VideoWindow.h"
#include "playback/CCritSecs.h"
#include "playback/CDDS7Ctx.h"
#include "playback/CDDraw7Ctx.h"
#include "playback/VideoChannelOwner.h"
#include "playback/_frame_t.h"
#include "storage/CMyThread.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class CVBuffer2;

class CVideoCtx : public CMyThread, public CDDraw7Ctx, public CCritSecs {
public:
    explicit CVideoCtx(VideoChannelOwner* owner);
    ~CVideoCtx() override;

    // The channel renders on its callers' threads; its own thread has nothing to do.
    int Run() override { return 0; }
    // Stores value and queue, attaches to `window` and starts the thread.
    virtual bool Open(platform::VideoWindow* window, int32_t value, CVBuffer2* queue);

    // Makes the output for `window` when there is none and opens the decoder
    // when there is none. False when a step fails.
    bool Attach(platform::VideoWindow* window);
    // Decodes, draws and blits one frame under the render lock: 0 drawn, 1 not
    // drawn (no picture decoded, no scaler or output, nothing could be shown).
    int RenderFrame(const _frame_t* frame);
    // Draws the last frame again, or clears the window when there is none and
    // `clear` is set. Returns false at once, drawing nothing, while another
    // thread holds the render lock.
    bool Repaint(bool clear);
    // Forgets the last frame, so that Repaint clears.
    void ForgetFrame() { last_frame.fsize = 0; }

    // The target narrowed to a decoded picture's proportions (unchanged for
    // sizes without a rule).
    static platform::Rect FitTarget(platform::Rect target, int32_t width, int32_t height);
    // The display size for a picture of width × height.
    static platform::Size DisplaySizeFor(int32_t width, int32_t height);
    // How many times the decoder halves a picture of width × height shown at
    // the scaled size: the largest step up to `largest` that still covers it.
    static int LowresFor(int32_t width, int32_t height, int32_t scaledWidth, int32_t scaledHeight, int largest);
    // The halvings the decoder applies now (0: full size).
    int DecodeReduction() const { return m_lowres; }

    VideoChannelOwner* owner;
    int32_t value = 0;
    CVBuffer2* queue = nullptr;
    int32_t surf_width = 1280;
    int32_t surf_height = 720;
    CDDS7Ctx surface;
    uint8_t aspect = 0;
    _frame_t last_frame{};
    platform::VideoWindow* window = nullptr;
    platform::Rect target;
    platform::Rect prev_target;
    int32_t prev_width = 0;
    int32_t prev_height = 0;

private:
    bool CreateDirectDraw(platform::VideoWindow* w);
    bool OpenDecoder();
    bool OpenCodec(int lowres);
    bool ProcMJPEGVop2(const _frame_t& frame, int32_t* width, int32_t* height);
    void PostGps(const _frame_t& frame);
    bool Decode(const uint8_t* data, int32_t size);
    bool NeedsNewScaler(int32_t width, int32_t height) const;
    bool Init_FFM_Buf(bool fullScreen, int32_t width, int32_t height);
    bool EnsureSurface();
    bool Scale();
    void FreeScaler();
    void FreeDecoder();
    int ChannelIndex() const;

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    int32_t m_swsWidth = 0, m_swsHeight = 0, m_swsBits = 0;
    int m_prevFormat = -1;
    int32_t m_srcWidth = 0, m_srcHeight = 0;  // the decoded picture the scaler reads
    int m_lowres = 0;
    // The last frame's own bytes: the queue's area it came from is overwritten
    // by later frames, and a repaint must decode what was shown.
    std::vector<uint8_t> m_lastBytes;
};
