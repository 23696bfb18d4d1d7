// The decoding and scaling half of CVideoCtx.
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/Trace.h"
#include "playback/BlitGeometry.h"
#include "playback/CVideoCtx.h"
#include "platform/OwnerMessages.h"
#include "playback/_GpsValEntry.h"

namespace {

// The scaler warns about the JPEG ("full range") formats: it is given the plain
// format and told the range instead.
AVPixelFormat PlainFormat(int format, bool* fullRange)
{
    *fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: *fullRange = false; return AVPixelFormat(format);
    }
}

}  // namespace

// Makes only the pieces that are missing, so a later call completes a set that was left partial. A
// decoder opened here starts at full size; Init_FFM_Buf chooses a reduction later.
bool CVideoCtx::OpenDecoder()
{
    if (!m_codec && !OpenCodec(0))
        return false;
    if (!m_frame)
        m_frame = av_frame_alloc();
    if (!m_packet)
        m_packet = av_packet_alloc();
    return m_frame && m_packet;
}

// The decoder's inverse transform is chosen when it opens, so a new reduction
// needs a new context.
bool CVideoCtx::OpenCodec(int lowres)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec) {
        platform::Trace("CVideoCtx: avcodec_find_decoder() Failed...\n");
        return false;
    }
    // This also sets m_codec to null. If the allocation below fails, Decode refuses every frame
    // until OpenDecoder or OpenCodec succeeds.
    avcodec_free_context(&m_codec);
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec)
        return false;
    m_codec->width = 0;
    m_codec->height = 0;
    m_codec->thread_count = 1;
    m_codec->lowres = lowres;
    m_lowres = lowres;
    // A context that fails to open refuses every packet later, so the
    // failure only needs to be traced here.
    if (avcodec_open2(m_codec, codec, nullptr) < 0)
        platform::Trace("CVideoCtx:avcodec_open() Failed...\n");
    return true;
}

// The largest reduction whose picture still covers the scaled size, so that
// the scaler only ever shrinks it.
int CVideoCtx::LowresFor(int32_t width, int32_t height, int32_t scaledWidth, int32_t scaledHeight, int largest)
{
    int lowres = 0;
    // The added term rounds the halved size up. For 1280 × 720 shown at 320 × 180, the first test
    // sees 640 × 360 and the second 320 × 180, which both cover it; the third sees a width of 160
    // and stops, so the answer is 2 if `largest` allows it.
    while (lowres < largest && ((width + (2 << lowres) - 1) >> (lowres + 1)) >= scaledWidth &&
           ((height + (2 << lowres) - 1) >> (lowres + 1)) >= scaledHeight)
        ++lowres;
    return lowres;
}

void CVideoCtx::FreeDecoder()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

void CVideoCtx::FreeScaler()
{
    sws_freeContext(m_sws);
    m_sws = nullptr;
    m_swsWidth = m_swsHeight = m_swsBits = 0;
    m_srcWidth = m_srcHeight = 0;
}

void CVideoCtx::PostGps(const _frame_t& f)
{
    if (f.gps_state == gps_clear) {
        platform::Trace("ProcMJPEGVop2: GPSClear(%f,%f)\n", f.latitude, f.longitude);
        owner->PostOwner(WM_GPS_CLEAR, 0);
    } else if (f.gps_state == gps_fix || f.gps_state == gps_no_fix) {
        // Starts zeroed, so an entry without a fix carries no old position. A frame in any state
        // other than the three tested here posts nothing.
        _GpsValEntry e{};
        e.index = f.frame_no;
        e.valid = f.gps_state == gps_fix ? 1 : 0;
        if (e.valid) {
            e.latitude = f.latitude;
            e.longitude = f.longitude;
            e.speed = f.speed;
            e.heading = f.heading;
        }
        owner->PostOwner(WM_GPS_DATA, 0, platform::OwnerEvent::Copy(&e));
    }
}

bool CVideoCtx::Decode(const uint8_t* data, int32_t size)
{
    if (!m_codec || !m_frame || !m_packet || !data || size <= 0)
        return false;
    // Not reference-counted: the decoder takes its own padded copy.
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = size;
    const int sent = avcodec_send_packet(m_codec, m_packet);
    // The bytes belong to the caller, so the packet must not keep pointing at them after this
    // call.
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0)
        return false;
    return avcodec_receive_frame(m_codec, m_frame) == 0 && m_frame->width > 0 && m_frame->height > 0;
}

platform::Rect CVideoCtx::FitTarget(platform::Rect t, int32_t width, int32_t height)
{
    const int32_t w = t.right - t.left, h = t.bottom - t.top;
    if (width == 640 && height == 480) {
        // A target of 800 × 480 gives d = 800 - 160 × 4 = 160, so 80 pixels come off each side.
        const int32_t d = w - (h / 3) * 4;
        t.left += d / 2;
        t.right -= d / 2;
        return t;
    }
    int32_t b, a;
    if (width == 1280 && height == 720)
        b = 16, a = 9;
    else if (width == 720 && height == 480)
        b = 3, a = 2;
    else if (width == 720 && height == 576)
        b = 5, a = 4;
    else
        return t;
    // The ratio b : a is width to height. For 16 : 9 in a 1000 × 450 target, e = 1000 - 50 × 16 =
    // 200 and each side loses 100. In 800 × 600, e is negative, so the height is trimmed instead:
    // g = (600 - 50 × 9) / 2 = 75 off the top and the bottom.
    const int32_t e = w - (h / a) * b;
    if (e / 2 > 0) {
        t.left += e / 2;
        t.right -= e / 2;
        return t;
    }
    const int32_t g = (h - (w / b) * a) / 2;
    if (g > 0) {
        t.top += g;
        t.bottom -= g;
    }
    return t;
}

platform::Size CVideoCtx::DisplaySizeFor(int32_t width, int32_t height)
{
    if (width == 1280 && height == 720)
        return {1280, 720};
    // Compares the proportions by cross-multiplying, in 64 bits so that large sizes cannot
    // overflow. A picture narrower than 16 : 9 keeps its height and gains width: 640 × 480
    // compares 614400 with 460800 and becomes 853 × 480. Any other keeps its width.
    if (int64_t{height} * 1280 > int64_t{width} * 720)
        return {int32_t(int64_t{height} * 1280 / 720), height};
    return {width, int32_t(int64_t{width} * 720 / 1280)};
}

bool CVideoCtx::NeedsNewScaler(int32_t width, int32_t height) const
{
    // Only the target's size counts, so moving the window keeps the scaler. The decoded size is
    // compared as well as the coded one because a changed decoder reduction alters only the
    // former. Needs a decoded picture in m_frame.
    return !m_sws || target.Width() != prev_target.Width() || target.Height() != prev_target.Height() ||
           width != prev_width || height != prev_height || m_frame->format != m_prevFormat ||
           m_frame->width != m_srcWidth || m_frame->height != m_srcHeight || owner->snapshot_due != 0;
}

// Takes one frame through decoding, the scaler check, fitting, the surface check and scaling,
// stopping at the first step that fails; width and height are written only on success. The GPS
// state is posted first, so it reaches the owner even when the picture cannot be decoded.
bool CVideoCtx::ProcMJPEGVop2(const _frame_t& f, int32_t* width, int32_t* height)
{
    PostGps(f);
    rotate = owner->Rotate180();
    if (!window || !Decode(f.fdata, f.fsize))
        return false;
    // A reduced picture stands for the whole one: every size below is the coded one.
    const int32_t dw = m_lowres && m_codec->coded_width ? m_codec->coded_width : m_frame->width;
    const int32_t dh = m_lowres && m_codec->coded_height ? m_codec->coded_height : m_frame->height;
    if (dw != surf_width && dh != surf_height)
        ClearWindow();
    target = window->ClientRectOnScreen();
    if (!IsPlausibleRect(target))
        return false;
    const bool fullScreen = window->IsFullScreen();
    if (NeedsNewScaler(dw, dh)) {
        platform::Trace("if (!Init_FFM_Buf())\n");
        // The new picture may cover less of the surface than the last one did, and the old edges
        // would otherwise remain around it.
        surface.Fill(platform::Rgb(0, 0, 0));
        // Kept before fitting, because the next frame's target is also compared before it is
        // fitted. Storing the fitted rectangle would make a new scaler for every frame whenever
        // fitting trims something.
        prev_target = target;
        prev_width = dw;
        prev_height = dh;
        m_prevFormat = m_frame->format;
        if (fullScreen)
            target = {0, 0, dw, dh};
        if (!Init_FFM_Buf(fullScreen, dw, dh)) {
            // Tried again with the next frame.
            prev_width = prev_height = 0;
            return false;
        }
    }
    // The target was read afresh from the window, so it has to be fitted even when the scaler was
    // kept.
    target = fullScreen ? platform::Rect{0, 0, dw, dh} : FitTarget(target, dw, dh);
    if (!EnsureSurface())
        return false;
    if (!Scale())
        return false;
    *width = dw;
    *height = dh;
    return true;
}

bool CVideoCtx::EnsureSurface()
{
    surf_width = prev_width;
    surf_height = prev_height;
    owner->out_width = surf_width;
    owner->out_height = surf_height;
    platform::Surface* s = surface.Get();
    // A lost surface that can be restored is kept; only a missing or unrestorable one is made
    // again.
    if (s && !(s->IsLost() && !s->Restore()))
        return true;
    // Worked out before CreateDirectDraw, which reads surf_width and surf_height unless the owner
    // wants a screen-sized surface, and which zeroes prev_width and prev_height so that the next
    // frame gets a new scaler.
    const platform::Size display = DisplaySizeFor(prev_width, prev_height);
    surf_width = owner->out_width = display.width;
    surf_height = owner->out_height = display.height;
    return CreateDirectDraw(window);
}

bool CVideoCtx::Init_FFM_Buf(bool fullScreen, int32_t dw, int32_t dh)
{
    target = FitTarget(target, dw, dh);
    // The smaller of picture and fitted target on each side: a 1280 × 720 picture in a 1920 × 1080
    // target is scaled to 1280 × 720.
    int32_t sw = std::min<int64_t>(dw, target.Width());
    int32_t sh = std::min<int64_t>(dh, target.Height());
    const platform::Size screen = window->ScreenSize();
    if (fullScreen && (screen.width < dw || screen.height < dh)) {
        sw = screen.width;
        sh = screen.height;
        platform::Trace("TEST FULL VIEW sws_width = %d,sws_height = %d\n", sw, sh);
    }
    // Freed before a new one is attempted, so a null m_sws below means that none could be made.
    FreeScaler();
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    const int bpp = surface.Lock(&bits, &pitch);
    // The picture is scaled straight into the surface, so it must fit there.
    if (platform::Surface* s = surface.Get()) {
        sw = std::min(sw, s->Width());
        sh = std::min(sh, s->Height());
    }
    owner->sws_width = sw;
    owner->sws_height = sh;
    bool fullRange = false;
    const AVPixelFormat from = PlainFormat(m_frame->format, &fullRange);
    // With no surface, Lock answers -1, which fails this depth test just as an unsupported depth
    // does.
    if (sw > 0 && sh > 0 && (bpp == 16 || bpp == 32)) {
        const AVPixelFormat to = bpp == 16 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_BGRA;
        m_sws =
            sws_getContext(m_frame->width, m_frame->height, from, sw, sh, to, SWS_BICUBIC, nullptr, nullptr, nullptr);
    }
    surface.Unlock();
    if (!m_sws) {
        platform::Trace("CVideoCtx: Cannot init context!\n");
        return false;
    }
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // Both sides use the same coefficients and the output is full range. Brightness is left at 0,
    // and 1 << 16 is 1.0 in fixed point for contrast and saturation.
    sws_setColorspaceDetails(m_sws, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    m_swsWidth = sw;
    m_swsHeight = sh;
    m_swsBits = bpp;
    m_srcWidth = m_frame->width;
    m_srcHeight = m_frame->height;
    // A view smaller than the picture is served by a reduced decode from the
    // next frame on; that frame's size then makes the scaler anew.
    const int lowres = LowresFor(dw, dh, sw, sh, m_codec->codec ? m_codec->codec->max_lowres : 0);
    // The picture in m_frame holds its own references, so replacing the decoder here leaves it
    // intact for the Scale call that follows.
    if (lowres != m_lowres)
        OpenCodec(lowres);
    return true;
}

bool CVideoCtx::Scale()
{
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    // Memory and pitch are asked for anew with each frame, as the surface may have been remade
    // since the last.
    const int bpp = surface.Lock(&bits, &pitch);
    const platform::Surface* s = surface.Get();
    // A surface remade since the scaler was (another size or depth) waits for a
    // scaler made for it: nothing may be written past its end.
    const bool fits = s && bpp == m_swsBits && m_swsWidth <= s->Width() && m_swsHeight <= s->Height();
    if (fits && (bpp == 16 || bpp == 32)) {
        // Both output formats are packed, so only the first plane is used, and rows advance by the
        // surface's pitch rather than the picture's width.
        uint8_t* planes[4] = {bits, nullptr, nullptr, nullptr};
        int strides[4] = {pitch, 0, 0, 0};
        sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
    }
    surface.Unlock();
    // No decoded picture has a width of 0, so NeedsNewScaler is certain to answer true for the
    // next frame.
    if (!fits)
        prev_width = prev_height = 0;
    return fits;
}
