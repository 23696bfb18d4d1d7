#pragma once
// What the media player tests share: an output controller stand-in with real
// channel-1 outputs over a fake window, and AVI recordings with side data.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SoundDevice.h"
#include "playback/CABuffer2.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"
#include "playback/MediaPlayerHost.h"
#include "playback/VideoChannelOwner.h"
#include "storage/SideData.h"
#include "support/FakeVideoWindow.h"
#include "support/RecordingOwnerSink.h"

namespace zrtest {

// One frame as the video channel drew it.
struct DrawnFrame {
    uint32_t frameNo;
    int64_t ftime;
    int32_t fspeed;
    int32_t gpsState;
    uint64_t atMs;
};

class FakeMediaHost final : public MediaPlayerHost, public VideoChannelOwner {
public:
    FakeMediaHost();

    CVideoCtx* Channel1Video() override { return &video; }
    CVBuffer2* Channel1VideoQueue() override { return &videoQueue; }
    CABuffer2* Channel1AudioQueue() override { return &audioQueue; }
    platform::VideoWindow* Channel1Window() override { return &window; }
    int32_t SpeedLabel() override { return DisplaySpeed(); }
    void ClearOsdMessage() override { ++osdClears; }
    void PostToOwner(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload) override
    {
        PostOwner(msg, lParam, std::move(payload));
    }
    void DrawOsd(int channel, platform::Surface& surface, const _frame_t& frame, int32_t speedLabel, int32_t width,
                 int32_t height) override;

    std::vector<DrawnFrame> Drawn();

    RecordingOwnerSink sink;
    FakeVideoWindow window;
    CVBuffer2 videoQueue;
    CABuffer2 audioQueue;
    CVideoCtx video{this};
    std::atomic<int> osdClears{0};

private:
    std::mutex m_mutex;
    std::vector<DrawnFrame> m_drawn;
};

// An AVI recording on a disk as the export writes it: `seconds` of `fps`
// small MJPEG frames, one sound chunk a second, then the side chunks.
struct DiskRecording {
    int seconds = 1;
    int fps = 30;
    bool info = true;
    uint32_t infoBytes = 36;  // fewer: an old record, cut short
    uint8_t resolution = 5;
    ZrTime time{24, 5, 17, 8, 30, 0};
    uint8_t group = 7;
    std::vector<GpsRecord> gps;
    std::vector<GSensorSample> gsensor;
    GSensorHeader gsHeader{};
};
void WriteDiskRecording(const std::string& path, const DiskRecording& plan);

// A GPS record with a fix in degrees and minutes ('A': speed in knots).
GpsRecord FixRecord(uint16_t frame, uint16_t latInt, uint16_t latFrac, uint16_t lonInt, uint16_t lonFrac,
                    char status = 'A');

// A fresh empty folder under the test temporary folder.
std::string FreshFolder(const std::string& name);

}  // namespace zrtest

namespace zrtest {

// Sound buffers of the null device that count the blocks written into them.
class CountingSoundDevice final : public platform::SoundDevice {
public:
    platform::SoundResult CreateBuffer(const platform::SoundBufferDesc& desc,
                                       std::unique_ptr<platform::SoundBuffer>* out) override;
    std::atomic<int> locks{0};
    std::atomic<int> plays{0};
};

}  // namespace zrtest
