/*
 * Draws simple test pictures into one reusable YUV frame, encodes them with libavcodec's MJPEG
 * encoder and rewrites each JPEG into the camera's form. The constructor sets up the encoder,
 * frame and packet; Frame and White then draw and hand over to Encode, which passes the result
 * through CameraFrameFromJpeg. A missing encoder or a failed step gives an empty picture instead
 * of an exception.
 */
#include "CameraPicture.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace zrcam {

Bytes CameraFrameFromJpeg(const Bytes& jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return {};
    // The segment length 0x0010 counts its own two bytes, leaving 14 for "AVI1" and ten zeros.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'A', 'V', 'I', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const uint8_t marker = jpeg[pos + 1];
        // The length is big-endian and leaves out the two marker bytes, so the next segment starts
        // at pos + 2 + length.
        const size_t length = size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (marker == 0xDA) {  // start of scan: the rest is the picture
            out.insert(out.end(), jpeg.begin() + long(pos), jpeg.end());
            return out;
        }
        if (pos + 2 + length > jpeg.size())
            return {};
        // Drops APP0 to APP15, comments and Huffman tables; quantisation tables and the frame
        // header stay, as decoding needs them.
        const bool drop = (marker & 0xF0) == 0xE0 || marker == 0xFE || marker == 0xC4;
        if (!drop)
            out.insert(out.end(), jpeg.begin() + long(pos), jpeg.begin() + long(pos + 2 + length));
        pos += 2 + length;
    }
    // The segments ended without a start of scan, so there is no picture.
    return {};
}

struct CameraPictureMaker::Impl {
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool twoCameras = false;
    int quality = 6;
};

CameraPictureMaker::CameraPictureMaker(int width, int height, bool twoCameras, int quality)
    : m_impl(std::make_unique<Impl>())
{
    Impl& m = *m_impl;
    m.twoCameras = twoCameras;
    m.quality = quality;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    m.encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.encoder || !m.frame || !m.packet)
        return;
    m.encoder->width = width;
    m.encoder->height = height;
    // 4:2:2 chroma has half the width but the full height, so the drawing code uses the same row
    // number for all three planes.
    m.encoder->pix_fmt = AV_PIX_FMT_YUVJ422P;
    m.encoder->time_base = {1, 30};
    // A fixed quantiser instead of a bit rate; libavcodec expects it scaled by FF_QP2LAMBDA.
    m.encoder->flags |= AV_CODEC_FLAG_QSCALE;
    m.encoder->global_quality = FF_QP2LAMBDA * quality;
    m.encoder->thread_count = 1;
    // The camera's frames rely on the standard tables: the encoder must use them.
    av_opt_set(m.encoder->priv_data, "huffman", "default", 0);
    m.frame->width = width;
    m.frame->height = height;
    m.frame->format = AV_PIX_FMT_YUVJ422P;
    // All settings must be in place before the encoder is opened and the frame buffer allocated. A
    // failure of either frees the encoder, which makes Ok() false.
    if (avcodec_open2(m.encoder, codec, nullptr) < 0 || av_frame_get_buffer(m.frame, 0) < 0)
        avcodec_free_context(&m.encoder);
}

CameraPictureMaker::~CameraPictureMaker()
{
    avcodec_free_context(&m_impl->encoder);
    av_frame_free(&m_impl->frame);
    av_packet_free(&m_impl->packet);
}

bool CameraPictureMaker::Ok() const { return m_impl->encoder != nullptr; }

Bytes CameraPictureMaker::Frame(int index)
{
    Impl& m = *m_impl;
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own before drawing.
    if (!m.encoder || av_frame_make_writable(m.frame) < 0)
        return {};
    const int w = m.frame->width, h = m.frame->height;
    const int cameraWidth = m.twoCameras ? w / 2 : w;
    for (int y = 0; y < h; ++y) {
        uint8_t* luma = m.frame->data[0] + y * m.frame->linesize[0];
        uint8_t* cb = m.frame->data[1] + y * m.frame->linesize[1];
        uint8_t* cr = m.frame->data[2] + y * m.frame->linesize[2];
        for (int x = 0; x < w; ++x) {
            const int camera = x / cameraWidth;
            const int local = x % cameraWidth;
            // The bar is 11 pixels wide, moves 8 pixels per frame and wraps at the camera's width:
            // at 320 pixels, frame 40 is back at the left edge.
            const bool bar = std::abs(local - (index * 8) % cameraWidth) < 6;
            luma[x] = bar ? 235 : uint8_t(60 + (y * 120) / h);
            if (x % 2 == 0) {
                cb[x / 2] = camera == 0 ? 90 : 200;  // warm left, cold right
                cr[x / 2] = camera == 0 ? 200 : 90;
            }
        }
    }
    return Encode(index);
}

Bytes CameraPictureMaker::White(int index)
{
    Impl& m = *m_impl;
    if (!m.encoder || av_frame_make_writable(m.frame) < 0)
        return {};
    for (int y = 0; y < m.frame->height; ++y) {
        // Filled row by row, as linesize can be larger than the visible width.
        std::memset(m.frame->data[0] + y * m.frame->linesize[0], 235, size_t(m.frame->width));
        std::memset(m.frame->data[1] + y * m.frame->linesize[1], 128, size_t(m.frame->width / 2));
        std::memset(m.frame->data[2] + y * m.frame->linesize[2], 128, size_t(m.frame->width / 2));
    }
    return Encode(index);
}

Bytes CameraPictureMaker::Encode(int index)
{
    Impl& m = *m_impl;
    m.frame->pts = index;
    m.frame->quality = m.encoder->global_quality;
    if (avcodec_send_frame(m.encoder, m.frame) < 0 || avcodec_receive_packet(m.encoder, m.packet) < 0)
        return {};
    // The bytes are copied out before the packet is released for the next picture.
    Bytes jpeg(m.packet->data, m.packet->data + m.packet->size);
    av_packet_unref(m.packet);
    return CameraFrameFromJpeg(jpeg);
}

}  // namespace zrcam
