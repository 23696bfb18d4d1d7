/*
 * Decodes one picture at a time, makes cropped views of it and encodes pictures into a caller's
 * buffer. Each side goes through the same steps: Init allocates a context, the caller adjusts it,
 * Open makes it usable, and until then decoding or encoding is refused. The frames returned by
 * decoding and cropping belong to this object and are reused by later calls, so callers must not
 * free them. The encoder works on a separate frame reference, which leaves the caller's picture
 * fields unchanged.
 */
#include "media/FFCodec.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

FFCodec::FFCodec() : m_picture(av_frame_alloc()), m_packet(av_packet_alloc()), m_encoded(av_packet_alloc()) {}

FFCodec::~FFCodec()
{
    CloseEncoder();
    CloseDecoder();
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
    av_packet_free(&m_encoded);
}

void FFCodec::CloseDecoder()
{
    // The FFmpeg free functions used here also null the pointer, so closing twice, or before any
    // Init, does nothing.
    avcodec_free_context(&m_decoder);
    av_frame_free(&m_decoded);
    m_decoderOpen = false;
}

void FFCodec::CloseEncoder()
{
    avcodec_free_context(&m_encoder);
    av_frame_free(&m_encoderFrame);
    sws_freeContext(m_scaler);
    // sws_freeContext takes the pointer by value, so it is cleared by hand; otherwise the next
    // sws_getCachedContext would be given a freed context.
    m_scaler = nullptr;
    m_encoderOpen = false;
}

AVCodecContext* FFCodec::InitDecoder(AVCodecID id)
{
    CloseDecoder();
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return nullptr;
    // One thread also means no frame threading, which would hold pictures back and break the one
    // packet in, one picture out pattern of DecodeVideo.
    m_decoder = avcodec_alloc_context3(codec);
    if (m_decoder)
        m_decoder->thread_count = 1;
    return m_decoder;
}

int FFCodec::OpenDecoder()
{
    if (!m_decoder || avcodec_open2(m_decoder, m_decoder->codec, nullptr) < 0)
        return -1;
    if (!m_decoded && !(m_decoded = av_frame_alloc()))
        return -1;
    m_decoderOpen = true;
    return 0;
}

AVFrame* FFCodec::DecodeVideo(AVPacket* packet)
{
    if (!m_decoderOpen || !packet || packet->size <= 0)
        return nullptr;
    if (avcodec_send_packet(m_decoder, packet) < 0)
        return nullptr;
    // Receiving drops what m_decoded held before, so each call replaces the picture the previous
    // one returned.
    return avcodec_receive_frame(m_decoder, m_decoded) == 0 ? m_decoded : nullptr;
}

AVFrame* FFCodec::CropPicture(AVFrame* frame, int top, int left)
{
    const AVPixFmtDescriptor* desc = frame ? av_pix_fmt_desc_get(AVPixelFormat(frame->format)) : nullptr;
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) || top < 0 || left < 0 || top >= frame->height ||
        left >= frame->width)
        return nullptr;
    // Planes start on whole chroma samples only.
    if ((left & ((1 << desc->log2_chroma_w) - 1)) || (top & ((1 << desc->log2_chroma_h) - 1)))
        return nullptr;
    // The view takes its own reference to the same pixel buffers; no pixels are copied, and the
    // next crop replaces it.
    av_frame_unref(m_picture);
    if (av_frame_ref(m_picture, frame) < 0)
        return nullptr;
    for (int plane = 0; plane < 4 && m_picture->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int x = chroma ? left >> desc->log2_chroma_w : left;
        const int y = chroma ? top >> desc->log2_chroma_h : top;
        int step[4] = {};
        av_image_fill_max_pixsteps(step, nullptr, desc);
        // Only the start pointers move and the line sizes stay, so rows still step over the full
        // frame. In planar 4:2:2 with left 640 and top 0, luma moves by 640 bytes and both chroma
        // planes by 320; a 1280-wide frame then gives a view 640 wide.
        m_picture->data[plane] += y * m_picture->linesize[plane] + x * step[plane];
    }
    m_picture->width = frame->width - left;
    m_picture->height = frame->height - top;
    return m_picture;
}

AVCodecContext* FFCodec::InitEncoder(AVCodecID id)
{
    CloseEncoder();
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return nullptr;
    m_encoder = avcodec_alloc_context3(codec);
    if (m_encoder)
        m_encoder->thread_count = 1;
    return m_encoder;
}

int FFCodec::OpenEncoder()
{
    if (!m_encoder || avcodec_open2(m_encoder, m_encoder->codec, nullptr) < 0)
        return -1;
    if (!m_encoderFrame && !(m_encoderFrame = av_frame_alloc()))
        return -1;
    m_encoderOpen = true;
    return 0;
}

// What the encoder takes of `picture`: its top-left corner at the encoder's size
// when the picture is at least that large (a crop view), else the whole picture
// scaled to it; converted to the encoder's pixel format where that differs.
// A new reference for the caller to free, or null.
AVFrame* FFCodec::Converted(const AVFrame* picture)
{
    const int w = m_encoder->width, h = m_encoder->height;
    const bool covers = picture->width >= w && picture->height >= h;
    if (covers && picture->format == m_encoder->pix_fmt) {
        // The clone shares the pixels but has its own fields, so setting the encoder's size here
        // does not alter the caller's picture.
        AVFrame* view = av_frame_clone(picture);
        if (view) {
            view->width = w;
            view->height = h;
        }
        return view;
    }
    AVFrame* out = m_encoderFrame;
    // The conversion frame is kept between calls and gets new buffers only when the encoder's size
    // or format has changed.
    if (out->width != w || out->height != h || out->format != m_encoder->pix_fmt) {
        av_frame_unref(out);
        out->width = w;
        out->height = h;
        out->format = m_encoder->pix_fmt;
        if (av_frame_get_buffer(out, 0) < 0)
            return nullptr;
    }
    const int srcW = covers ? w : picture->width, srcH = covers ? h : picture->height;
    // Returns the same scaler while sizes and formats match, else frees it and builds another, so
    // the result must replace the member. When the picture covers the encoder's size, source and
    // target sizes are equal and only the format is converted.
    m_scaler = sws_getCachedContext(m_scaler, srcW, srcH, AVPixelFormat(picture->format), w, h,
                                    AVPixelFormat(out->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return nullptr;
    // Camera pictures use the full range; say so, or the conversion squeezes it.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // Both range arguments are 1 for full range; brightness 0 and 1 << 16, which is 1.0 in 16.16
    // fixed point, leave the levels unchanged.
    sws_setColorspaceDetails(m_scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    if (sws_scale(m_scaler, picture->data, picture->linesize, 0, srcH, out->data, out->linesize) <= 0)
        return nullptr;
    return av_frame_clone(out);
}

int FFCodec::EncodeVideo(const AVFrame* picture, uint8_t* buffer, int size)
{
    if (!m_encoderOpen || !picture || !buffer || size <= 0)
        return -1;
    AVFrame* frame = Converted(picture);
    if (!frame)
        return -1;
    // The encoder refuses a time stamp that does not grow, so a run of pictures
    // brings its own; a single picture may come without one.
    frame->pts = picture->pts != AV_NOPTS_VALUE ? picture->pts : 0;
    frame->pict_type = AV_PICTURE_TYPE_I;
    // With AV_CODEC_FLAG_QSCALE the quantiser is taken from each frame's quality, so the context's
    // value has to be copied over.
    frame->quality = m_encoder->global_quality;
    int result = avcodec_send_frame(m_encoder, frame);
    // The encoder holds its own reference to what it accepted, so this one is released at once,
    // before the result is tested, and does not leak on failure.
    av_frame_free(&frame);
    if (result < 0)
        return -1;
    result = avcodec_receive_packet(m_encoder, m_encoded);
    if (result < 0)
        return -1;
    const int bytes = m_encoded->size;
    // The size is checked before copying, so a picture that does not fit leaves the buffer
    // untouched; the packet is released on both paths.
    if (bytes > size) {
        av_packet_unref(m_encoded);
        return -1;
    }
    std::memcpy(buffer, m_encoded->data, size_t(bytes));
    av_packet_unref(m_encoded);
    return bytes;
}

// Belongs between InitEncoder and OpenEncoder, because avcodec_open2 reads these settings when it
// opens the codec.
void SetCameraEncoder(AVCodecContext* encoder, int width, int height)
{
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->bit_rate = 0;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ422P;
    encoder->gop_size = 12;
    // One time stamp step is 33333/1000000 s, about 33.3 ms, so consecutive pictures can count up
    // by one.
    encoder->time_base = {33333, 1000000};
    // FFmpeg's default lower limit is 2, which would keep quantiser 1 from being used; both limits
    // are therefore set.
    encoder->qmin = 1;
    encoder->qmax = 1;
    encoder->bits_per_coded_sample = 24;
    // Quality is given in lambda units, so the quantiser is multiplied by FF_QP2LAMBDA.
    encoder->global_quality = FF_QP2LAMBDA * 1;
}
