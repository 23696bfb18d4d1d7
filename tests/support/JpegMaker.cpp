/*
 * Paints pictures pixel by pixel and encodes each as one JPEG with libavcodec. MakeJpeg fills a
 * packed RGB buffer from the callback, ToYuv converts it into the encoder's planar frame, and the
 * single packet that comes out is the file. MakeCameraPattern supplies a callback of flat colours,
 * and Near allows for the loss that conversion and compression bring.
 */
#include "JpegMaker.h"

#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace test {

namespace {

bool ToYuv(const std::vector<uint8_t>& rgb, int width, int height, AVFrame* frame)
{
    av_log_set_level(AV_LOG_ERROR);  // the scaler warns about the JPEG formats
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUVJ422P, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    const uint8_t* src[1] = {rgb.data()};
    // Rows are packed without padding, three bytes per pixel, matching the index computed in
    // MakeJpeg.
    const int stride[1] = {width * 3};
    sws_scale(sws, src, stride, 0, height, frame->data, frame->linesize);
    sws_freeContext(sws);
    return true;
}

}  // namespace

std::vector<uint8_t> MakeJpeg(int width, int height, const std::function<Rgb(int x, int y)>& paint)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The red byte comes first, as RGB24 wants: 0xFFFF00 is stored as 255, 255, 0.
            p[0] = c >> 16, p[1] = c >> 8, p[2] = c;
        }
    std::vector<uint8_t> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUVJ422P;
    ctx->time_base = {1, 30};
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag the encoder works at a fixed quantiser, here 2, given in lambda units;
    // the frame carries the same value.
    ctx->global_quality = FF_QP2LAMBDA * 2;
    frame->format = ctx->pix_fmt;
    frame->width = width;
    frame->height = height;
    frame->quality = ctx->global_quality;
    // The order matters: the frame's planes must exist before ToYuv writes to them, and the
    // encoder must be open before it takes the frame. The first step that fails skips the rest and
    // leaves the result empty.
    if (avcodec_open2(ctx, codec, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0 &&
        ToYuv(rgb, width, height, frame) && avcodec_send_frame(ctx, frame) == 0 &&
        avcodec_receive_packet(ctx, packet) == 0)
        out.assign(packet->data, packet->data + packet->size);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

std::vector<uint8_t> MakeCameraPattern(int width, int height, bool twoCameras)
{
    return MakeJpeg(width, height, [=](int x, int y) {
        const bool second = twoCameras && x >= width / 2;
        const bool top = y < height / 2;
        return second ? (top ? kCam2Top : kCam2Bottom) : (top ? kCam1Top : kCam1Bottom);
    });
}

bool Near(Rgb a, Rgb b, int tolerance)
{
    // Blue, green and red are compared separately: 0xFF0000 and 0xE01010 differ by 16, 16 and 31,
    // so they are near at a tolerance of 40.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}  // namespace test
