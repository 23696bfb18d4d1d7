/*
 * Takes a snapshot in two steps. RequestSnapshot stores the path, marks both channels pending and
 * repaints them; drawing a channel then leads to OnSnapShoting, which writes the frame it is
 * given. In channel mode 0 the JPEG is saved without decoding; in the other modes it is decoded,
 * one camera is cut out and that part is encoded again. A GPS position is added when the frame
 * carries one.
 */
#include <mutex>
#include <vector>

#include "media/FFCodec.h"
#include "media/JpegFiles.h"
#include "platform/Trace.h"
#include "playback/CVideoCtx.h"
#include "playback/ZRCtrl.h"

namespace {

// One camera of a two-camera frame, as the snapshot stores it.
constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;
// Three bytes for each pixel: 640 * 480 * 3 = 921600 bytes.
constexpr size_t kEncodeBuffer = size_t(kCameraWidth) * kCameraHeight * 3;

// The name is shared by all controllers, so the mutex inside one controller could not guard it.
std::mutex g_lastNameMutex;
std::string g_lastName;

void SetLastName(const std::string& name)
{
    std::lock_guard lock(g_lastNameMutex);
    g_lastName = name;
}

// The smallest JPEG that can hold a picture starts with SOI and a marker.
bool StartsLikeJpeg(const _frame_t& frame)
{
    // The pointer and the size are tested before the bytes, so a null or short frame is never
    // read.
    return frame.fdata && frame.fsize >= 4 && frame.fdata[0] == 0xFF && frame.fdata[1] == 0xD8 &&
           frame.fdata[2] == 0xFF;
}

JpegGpsPosition PositionOf(const _frame_t& frame) { return {frame.latitude, frame.longitude, frame.speed}; }

int Fail(const char* line)
{
    platform::Trace("%s", line);
    return 0;
}

}  // namespace

int ZRCtrl::RequestSnapshot(int32_t kind, int32_t value1, int32_t value2, const char* path)
{
    // Refused only while both channels are pending. If just one is, the new request replaces the
    // stored path and marks both again, and the channel still waiting saves under the new path.
    if ((SnapshotPending(0) && SnapshotPending(1)) || !path || !*path)
        return 0;
    // The path is stored before the flags are set, because a drawing thread that sees a flag goes
    // on to read the path.
    StoreSnapshotRequest(kind, value1, value2, path);
    SetSnapshotPending(0, 1);
    SetSnapshotPending(1, 1);
    RepaintAll();
    return 1;
}

void ZRCtrl::StoreSnapshotRequest(int32_t kind, int32_t value1, int32_t value2, const char* path)
{
    std::lock_guard lock(m_snapshotMutex);
    m_requestKind = kind;
    m_requestValues[0] = value1;
    m_requestValues[1] = value2;
    m_snapshotPath = path;
}

std::string ZRCtrl::SnapshotFileName(const std::string& path)
{
    // "shot" becomes "shot.jpg" and "shot.jpg" stays as it is, while ".jpg" alone has its match at
    // position 0 and becomes ".jpg.jpg".
    const size_t at = path.find(".jpg");
    return at != std::string::npos && at > 0 ? path : path + ".jpg";
}

std::string ZRCtrl::LastSnapshotName()
{
    std::lock_guard lock(g_lastNameMutex);
    return g_lastName;
}

int ZRCtrl::OnSnapShoting(int channel, platform::Surface& surface, const _frame_t& frame, std::string& outName,
                          int32_t width, int32_t height)
{
    (void)channel, (void)surface, (void)width, (void)height;
    {
        // The path is copied under the lock and the lock released at once, so a new request does
        // not wait for the decoding and the file write.
        std::lock_guard lock(m_snapshotMutex);
        outName = SnapshotFileName(m_snapshotPath);
    }
    SetLastName(outName);
    if (!StartsLikeJpeg(frame))
        return Fail("ZRCtrl::OnSnapShoting - the frame is not a JPEG picture \n");
    // States 0 and 1 carry a position (the last one known for state 0).
    const bool withGps = frame.gps_state == gps_nothing_new || frame.gps_state == gps_fix;
    if (ChannelMode() == 0)
        return WriteCameraFrame(frame, outName, withGps);
    return WriteOneCamera(frame, outName, withGps);
}

int ZRCtrl::WriteCameraFrame(const _frame_t& frame, const std::string& name, bool withGps)
{
    const size_t size = size_t(frame.fsize);
    // The two savers report success differently: SaveExifJPEG answers 0, SaveJPEG answers true.
    const bool written = withGps ? SaveExifJPEG(frame.fdata, size, PositionOf(frame), name.c_str()) == 0
                                 : SaveJPEG(frame.fdata, size, name.c_str());
    return written ? 1 : Fail("ZRCtrl::OnSnapShoting - the file was not written \n");
}

int ZRCtrl::WriteOneCamera(const _frame_t& frame, const std::string& name, bool withGps)
{
    FFCodec codec;
    if (!codec.InitDecoder(AV_CODEC_ID_MJPEG))
        return Fail("ZRCtrl::OnSnapShoting Init FFDecoder Failed \n");
    if (codec.OpenDecoder() != 0)
        return Fail("ZRCtrl::OnSnapShoting Open FFDecoder Failed \n");
    AVCodecContext* encoder = codec.InitEncoder(AV_CODEC_ID_MJPEG);
    if (!encoder)
        return Fail("ZRCtrl::OnSnapShoting Init FFEncoder Failed \n");
    // The encoder's settings have to be in place before OpenEncoder uses them.
    SetCameraEncoder(encoder, kCameraWidth, kCameraHeight);
    if (codec.OpenEncoder() != 0)
        return Fail("ZRCtrl::OnSnapShoting Open FFEncoder Failed \n");

    AVPacket* packet = codec.GetPacket();
    // The packet borrows the frame's bytes without owning them. They are taken out again right
    // after decoding, ahead of the null test, so that the failure return does not leave them in
    // the packet either.
    packet->data = frame.fdata;
    packet->size = frame.fsize;
    AVFrame* picture = codec.DecodeVideo(packet);
    packet->data = nullptr;
    packet->size = 0;
    if (!picture)
        return Fail("ZRCtrl::OnSnapShoting - ffcodec.DecodeVideo failed \n");
    // Channel 2 is the right half of a two-camera frame; a picture no wider
    // than one camera holds only the one.
    const int left = ChannelMode() == 2 && picture->width > kCameraWidth ? kCameraWidth : 0;
    // In mode 2 a picture 1280 wide is cut from column 640; one 640 wide is cut from column 0, as
    // is any picture in mode 1.
    AVFrame* camera = codec.CropPicture(picture, 0, left);
    if (!camera)
        return Fail("ZRCtrl::OnSnapShoting - ffcodec.CropPicture failed \n");

    std::vector<uint8_t> jpeg(kEncodeBuffer);
    // The result is the length of the JPEG, and only that many bytes of the buffer are saved; zero
    // or less means there is no picture.
    const int bytes = codec.EncodeVideo(camera, jpeg.data(), int(jpeg.size()));
    if (bytes <= 0)
        return Fail("ZRCtrl::OnSnapShoting - ffcodec.EncodeVideo failed \n");
    const bool written = withGps ? SaveExifJPEG(jpeg.data(), size_t(bytes), PositionOf(frame), name.c_str()) == 0
                                 : SaveJPEG2(jpeg.data(), size_t(bytes), name.c_str());
    return written ? 1 : Fail("ZRCtrl::OnSnapShoting - the file was not written \n");
}
