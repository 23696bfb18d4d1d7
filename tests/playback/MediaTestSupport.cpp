/*
 * Writes small AVI recordings for the media player tests, records what the player draws and counts
 * its use of sound buffers. WriteDiskRecording sends frames and sound through the codec, finishes
 * the stream, adds the side chunks and the record, then closes; a shortened record is appended to
 * the closed file instead. FakeMediaHost gives the player working queues and keeps drawn frames
 * under a mutex, from which tests take copies. CountingSoundDevice wraps the null device's buffers
 * and adds up their locks and plays in its own counters.
 */
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/NullSoundDevice.h"
#include "storage/ZRAVICodec.h"
#include "support/AviBuilder.h"
#include "support/JpegMaker.h"

namespace zrtest {

FakeMediaHost::FakeMediaHost()
{
    SetOwner(&sink);
    videoQueue.Init(CVBuffer2::kAreaSize, CVBuffer2::kReserve, 0);
    audioQueue.Init(CABuffer2::kAreaSize, CABuffer2::kReserve, 0);
    // The same queue that Channel1VideoQueue() returns, so filling and drawing meet in one place.
    // It is initialised and linked before the window is attached.
    channel1_video_queue = &videoQueue;
    video.Attach(&window);
}

// Paints nothing: it notes the frame's fields and the tick count at the call, so tests can check
// order and timing.
void FakeMediaHost::DrawOsd(int, platform::Surface&, const _frame_t& frame, int32_t, int32_t, int32_t)
{
    std::lock_guard lock(m_mutex);
    m_drawn.push_back({frame.frame_no, frame.ftime, frame.fspeed, frame.gps_state, platform::GetTickCount()});
}

// Returns a copy made under the lock, so a test can go through it while further frames are being
// added.
std::vector<DrawnFrame> FakeMediaHost::Drawn()
{
    std::lock_guard lock(m_mutex);
    return m_drawn;
}

namespace {

// Appends a chunk by hand: four bytes of id, four of length, then the first part of the record.
// For 20 bytes that adds 28 in all. The count must not exceed the size of ZRAviHeader, because it
// is read straight from info; the caller comes here just for smaller values.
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

// The steps have a fixed order: streams, Finish, side chunks, record, Close. A failed ASSERT
// returns from this function alone, so the calling test carries on unless it checks for fatal
// failures.
void WriteDiskRecording(const std::string& path, const DiskRecording& plan)
{
    // Static, so the picture is made once and shared by all recordings; what the player tests need
    // from it is a valid JPEG, not varying content.
    static const std::vector<uint8_t> jpeg = test::MakeCameraPattern(64, 48, false);
    const MediaVideoFormat video{kCodecMjpeg, 64, 48, 0};
    const AviStreamDesc desc{FourCC("MJPG"), FourCC("MJPG"), 3};
    const MediaAudioFormat audio{3, 16160};
    ZRAVICodec w;
    // The qualified name calls the AVIEnc version even if ZRAVICodec has an Open of its own; Close
    // below is called the same way.
    ASSERT_EQ(w.AVIEnc::Open(path.c_str(), &video, &desc, plan.fps, &audio), 0);
    MediaFrame f{};
    f.data = const_cast<uint8_t*>(jpeg.data());
    f.dataSize = uint32_t(jpeg.size());
    Bytes sound(8192, 0);
    MediaPacket p{};
    p.payload = sound.data();
    p.payloadSize = uint32_t(sound.size());
    for (int s = 0; s < plan.seconds; ++s) {
        for (int i = 0; i < plan.fps; ++i)
            ASSERT_EQ(w.WriteVideo(&f), 0);
        ASSERT_EQ(w.WriteAudio(&p), 0);
    }
    ASSERT_EQ(w.Finish(), 0);
    // No records means no chunk at all, not an empty one. The length is passed in bytes, not in
    // records.
    if (!plan.gps.empty()) {
        ASSERT_EQ(w.WriteGpsData(plan.gps.data(), uint32_t(plan.gps.size() * sizeof(GpsRecord))), 0);
    }
    if (!plan.gsensor.empty()) {
        ASSERT_EQ(w.WriteGSensorData(plan.gsensor.data(), uint32_t(plan.gsensor.size() * sizeof(GSensorSample)),
                                     &plan.gsHeader),
                  0);
    }
    ZRAviHeader info{};
    // Copies the four characters without the terminating zero.
    std::memcpy(info.tag, "0400", 4);
    info.resolution = plan.resolution;
    info.fps = uint8_t(plan.fps);
    info.time = plan.time;
    info.group = plan.group;
    // Matches the frames written above: 4 seconds at 30 fps give 120.
    info.totalFrames = uint32_t(plan.seconds * plan.fps);
    if (plan.info && plan.infoBytes >= sizeof info) {
        ASSERT_EQ(w.WriteRecordInfo(info), 0);
    }
    ASSERT_EQ(w.AVIEnc::Close(), 0);
    // Must come after Close, because it reads the file back from disk and rewrites it with the
    // chunk added.
    if (plan.info && plan.infoBytes < sizeof info)
        AppendShortInfo(path, info, plan.infoBytes);
}

// Numbers are split into whole part, fraction and count of fraction digits. 5230 and 1234 with 4
// digits stand for 5230.1234, that is 52 degrees 30.1234 minutes. The digit count keeps leading
// zeros: a fraction of 50 with 4 digits is .0050. The fixed speed is 10.5 in the same way.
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

// Deletes whatever an earlier run left under this name; a folder that doesn't exist yet is no
// error for remove_all.
std::string FreshFolder(const std::string& name)
{
    const std::string dir = TempPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace zrtest

namespace zrtest {
namespace {

// Forwards to the wrapped buffer and counts Lock and Play before the call, so failed calls count
// too. It holds a reference to the device, which therefore has to outlive its buffers.
class CountingBuffer final : public platform::SoundBuffer {
public:
    CountingBuffer(std::unique_ptr<platform::SoundBuffer> inner, CountingSoundDevice& device)
        : m_inner(std::move(inner)), m_device(device)
    {
    }
    uint32_t Size() const override { return m_inner->Size(); }
    platform::SoundResult Lock(uint32_t offset, uint32_t bytes, platform::SoundLock* out) override
    {
        ++m_device.locks;
        return m_inner->Lock(offset, bytes, out);
    }
    platform::SoundResult Unlock(const platform::SoundLock& lock) override { return m_inner->Unlock(lock); }
    platform::SoundResult Restore() override { return m_inner->Restore(); }
    platform::SoundResult Play() override
    {
        ++m_device.plays;
        return m_inner->Play();
    }
    platform::SoundResult Stop() override { return m_inner->Stop(); }
    platform::SoundResult GetCurrentPosition(uint32_t* cursor) override { return m_inner->GetCurrentPosition(cursor); }
    platform::SoundResult SetCurrentPosition(uint32_t offset) override { return m_inner->SetCurrentPosition(offset); }
    platform::SoundResult SetVolume(int32_t centiDb) override { return m_inner->SetVolume(centiDb); }
    platform::SoundResult SetNotificationPositions(const std::vector<uint32_t>& offsets,
                                                   platform::Event* event) override
    {
        return m_inner->SetNotificationPositions(offsets, event);
    }

private:
    std::unique_ptr<platform::SoundBuffer> m_inner;
    CountingSoundDevice& m_device;
};

}  // namespace

// The null device ends with this call, while its buffer lives on inside the wrapper. If no buffer
// was made, out stays untouched and the caller gets the null device's result.
platform::SoundResult CountingSoundDevice::CreateBuffer(const platform::SoundBufferDesc& desc,
                                                        std::unique_ptr<platform::SoundBuffer>* out)
{
    platform::NullSoundDevice null;
    std::unique_ptr<platform::SoundBuffer> inner;
    const platform::SoundResult result = null.CreateBuffer(desc, &inner);
    if (inner)
        *out = std::make_unique<CountingBuffer>(std::move(inner), *this);
    return result;
}

}  // namespace zrtest
