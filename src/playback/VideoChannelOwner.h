#pragma once
// What a video channel reads from and writes to the output controller that owns
// it: the user's display settings, the sizes it reports back, the snapshot
// hand-shake, the on-screen text and the owner window's messages.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/OwnerSink.h"
#include "platform/Surface.h"
#include "playback/_frame_t.h"

class CVBuffer2;

class VideoChannelOwner {
public:
    virtual ~VideoChannelOwner() = default;

    // Draws the on-screen text of `channel` (0 or 1) onto the channel's surface,
    // for a picture decoded at width × height. Runs on the player thread.
    virtual void DrawOsd(int channel, platform::Surface& surface, const _frame_t& frame, int32_t speedLabel,
                         int32_t width, int32_t height)
    {
        (void)channel, (void)surface, (void)frame, (void)speedLabel, (void)width, (void)height;
    }

    // Posts `msg` to the owner window with this controller as wParam; nothing
    // happens without a sink.
    void PostOwner(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload = {})
    {
        if (platform::OwnerSink* sink = m_ownerSink)
            sink->Post({msg, reinterpret_cast<uintptr_t>(this), lParam, std::move(payload)});
    }

    // The display settings: set by the interface thread, read by the player thread.
    void SetDisplaySpeed(int32_t labelCode) { m_speedLabel = labelCode; }
    void SetChannelMode(int32_t mode) { m_channelMode = mode; }
    void SetRotate180(uint8_t flag) { m_turned = flag; }
    void SetKeepAspect(uint8_t flag) { m_keepAspect = flag; }
    void SetOwner(platform::OwnerSink* sink) { m_ownerSink = sink; }
    int32_t DisplaySpeed() const { return m_speedLabel; }
    int32_t ChannelMode() const { return m_channelMode; }  // 0 both, 1 channel 1, 2 channel 2
    uint8_t Rotate180() const { return m_turned; }         // 1 = turn by 180°
    uint8_t KeepAspect() const { return m_keepAspect; }    // full screen: non-zero stretches
    platform::OwnerSink* OwnerSinkOrNull() const { return m_ownerSink; }

    // A snapshot request of `channel` (0 or 1): set with the request, cleared
    // once the channel has saved its picture.
    void SetSnapshotPending(int channel, uint8_t pending) { m_snapshotPending[channel] = pending; }
    uint8_t SnapshotPending(int channel) const { return m_snapshotPending[channel]; }

    int32_t adapter_index = 0;  // 0 = the default device
    int32_t screen_sized_surface = 1;

    // Written by the video channel on the player thread.
    int32_t out_width = 0, out_height = 0;  // display size
    int32_t sws_width = 0, sws_height = 0;  // scaled size
    int32_t snapshot_due = 0;

    CVBuffer2* channel1_video_queue = nullptr;

private:
    std::atomic<int32_t> m_speedLabel{1};
    std::atomic<int32_t> m_channelMode{0};
    std::atomic<uint8_t> m_turned{0};
    std::atomic<uint8_t> m_keepAspect{0};
    std::atomic<uint8_t> m_snapshotPending[2] = {0, 0};
    std::atomic<platform::OwnerSink*> m_ownerSink{nullptr};
};
