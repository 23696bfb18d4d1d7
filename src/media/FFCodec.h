#pragma once
// One FFmpeg MJPEG decoder paired with one MJPEG encoder, for single pictures:
// cutting one camera out of a side-by-side frame and encoding it again. Both
// contexts run on the caller's thread, FFmpeg's own threading off.
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
}

class FFCodec {
public:
    FFCodec();
    ~FFCodec();
    FFCodec(const FFCodec&) = delete;
    FFCodec& operator=(const FFCodec&) = delete;

    // Sets up a decoder of `id` (a decoder already set up is closed first);
    // its context, for the caller's settings, or null when the codec is missing.
    AVCodecContext* InitDecoder(AVCodecID id);
    // 0, or -1 when there is no decoder or it does not open.
    int OpenDecoder();
    // The packet to point at compressed bytes before DecodeVideo.
    AVPacket* GetPacket() { return m_packet; }
    // The decoded picture, or null when none came out.
    AVFrame* DecodeVideo(AVPacket* packet);
    // A view of `frame` from (top, left) to its bottom-right corner, in the
    // frame's own pixel format; null when the corner lies outside the picture.
    // The view is valid until the next decode.
    AVFrame* CropPicture(AVFrame* frame, int top, int left);

    AVCodecContext* InitEncoder(AVCodecID id);
    int OpenEncoder();
    // Encodes `picture` as an intra picture with its own time stamp (0 when it has
    // none; a series of encodes needs growing ones): its top-left corner
    // at the encoder's size (a crop view encodes one camera), or the whole picture
    // scaled when it is smaller, converted to the encoder's pixel format where that
    // differs. The bytes written into `buffer`, or a negative number (also when
    // the result does not fit).
    int EncodeVideo(const AVFrame* picture, uint8_t* buffer, int size);

private:
    AVFrame* Converted(const AVFrame* picture);
    void CloseDecoder();
    void CloseEncoder();

    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_picture = nullptr;  // crop views
    AVPacket* m_packet = nullptr;
    bool m_decoderOpen = false;

    AVCodecContext* m_encoder = nullptr;
    AVFrame* m_encoderFrame = nullptr;  // pictures converted for the encoder
    AVPacket* m_encoded = nullptr;
    struct SwsContext* m_scaler = nullptr;
    bool m_encoderOpen = false;
};

// The camera's own MJPEG settings for re-encoding one camera of a frame: 4:2:2
// full range, fixed quantiser 1 (the highest quality), groups of 12, 30 fps.
void SetCameraEncoder(AVCodecContext* encoder, int width, int height);
