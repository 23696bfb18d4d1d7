#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "storage/ZRAVICodec.h"
#include "support/AviBuilder.h"
#include "support/JpegMaker.h"

namespace zrtest {

FakeMediaHost::FakeMediaHost()
{
    owner_sink = &sink;
    videoQueue.Init(CVBuffer2::kAreaSize, CVBuffer2::kReserve, 0);
    audioQueue.Init(CABuffer2::kAreaSize, CABuffer2::kReserve, 0);
    channel1_video_queue = &videoQueue;
    video.Attach(&window);
}

void FakeMediaHost::DrawOsd(int, platform::Surface&, const _frame_t& frame, int32_t, int32_t, int32_t)
{
    std::lock_guard lock(m_mutex);
    m_drawn.push_back({frame.frame_no, frame.ftime, frame.fspeed, frame.gps_state, platform::GetTickCount()});
}

std::vector<DrawnFrame> FakeMediaHost::Drawn()
{
    std::lock_guard lock(m_mutex);
    return m_drawn;
}

namespace {

void AppendShortInfo(const std::string& path, const ZRAviHeader& info, uint32_t bytes)
{
    Bytes file = ReadFile(path);
    const uint32_t id = avi::kZrh1;
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(&id), reinterpret_cast<const uint8_t*>(&id) + 4);
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(&bytes), reinterpret_cast<const uint8_t*>(&bytes) + 4);
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(&info), reinterpret_cast<const uint8_t*>(&info) + bytes);
    WriteFile(path, file);
}

}  // namespace

void WriteDiskRecording(const std::string& path, const DiskRecording& spec)
{
    static const std::vector<uint8_t> jpeg = test::MakeCameraPattern(64, 48, false);
    const MediaVideoFormat video{kCodecMjpeg, 64, 48, 0};
    const AviStreamDesc desc{FourCC("MJPG"), FourCC("MJPG"), 3};
    const MediaAudioFormat audio{3, 16160};
    ZRAVICodec w;
    ASSERT_EQ(w.AVIEnc::Open(path.c_str(), &video, &desc, spec.fps, &audio), 0);
    MediaFrame f{};
    f.data = const_cast<uint8_t*>(jpeg.data());
    f.dataSize = uint32_t(jpeg.size());
    Bytes sound(8192, 0);
    MediaPacket p{};
    p.payload = sound.data();
    p.payloadSize = uint32_t(sound.size());
    for (int s = 0; s < spec.seconds; ++s) {
        for (int i = 0; i < spec.fps; ++i)
            ASSERT_EQ(w.WriteVideo(&f), 0);
        ASSERT_EQ(w.WriteAudio(&p), 0);
    }
    ASSERT_EQ(w.Finish(), 0);
    if (!spec.gps.empty())
        ASSERT_EQ(w.WriteGpsData(spec.gps.data(), uint32_t(spec.gps.size() * sizeof(GpsRecord))), 0);
    if (!spec.gsensor.empty())
        ASSERT_EQ(w.WriteGSensorData(spec.gsensor.data(), uint32_t(spec.gsensor.size() * sizeof(GSensorSample)),
                                     &spec.gsHeader),
                  0);
    ZRAviHeader info{};
    std::memcpy(info.tag, "0400", 4);
    info.resolution = spec.resolution;
    info.fps = uint8_t(spec.fps);
    info.time = spec.time;
    info.group = spec.group;
    info.totalFrames = uint32_t(spec.seconds * spec.fps);
    if (spec.info && spec.infoBytes >= sizeof info)
        ASSERT_EQ(w.WriteRecordInfo(info), 0);
    ASSERT_EQ(w.AVIEnc::Close(), 0);
    if (spec.info && spec.infoBytes < sizeof info)
        AppendShortInfo(path, info, spec.infoBytes);
}

GpsRecord FixRecord(uint16_t frame, uint16_t latInt, uint16_t latFrac, uint16_t lonInt, uint16_t lonFrac, char status)
{
    GpsRecord r{};
    r.index = frame;
    r.status = status;
    r.latInt = latInt;
    r.latFrac = latFrac;
    r.latDigits = 4;
    r.latHemisphere = 'N';
    r.lonInt = lonInt;
    r.lonFrac = lonFrac;
    r.lonDigits = 4;
    r.lonHemisphere = 'E';
    r.speedInt = 10;
    r.speedFrac = 5;
    r.speedDigits = 1;
    r.fourth = 90;
    return r;
}

std::string FreshFolder(const std::string& name)
{
    const std::string dir = TempPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace zrtest
