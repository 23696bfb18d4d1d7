#pragma once
// The engine's output controller, one per source the interface opens. It owns
// both channels' pacers, frame queues and outputs, embeds the card source and
// the card-maintenance object, carries the display settings the outputs read,
// draws the on-screen text and takes snapshots, and is the one way by which
// the engine's messages reach the owner window (wParam: the controller).
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/OsdCanvas.h"
#include "platform/Rect.h"
#include "platform/VideoWindow.h"
#include "playback/VideoChannelOwner.h"
#include "storage/CDiskSystem.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/CSourceOwner.h"

class CAudioCtx;
class CFpsCtrl;
class CABuffer2;
class CVBuffer2;
class CVideoCtx;

// VideoChannelOwner comes first, so that its address is the controller's own:
// the video channel's messages and the card source's carry the same wParam.
class ZRCtrl : public VideoChannelOwner, public CSourceOwner {
public:
    static constexpr int kChannels = 2;
    static constexpr size_t kTailSize = 260;
    static constexpr int32_t kVideoArea = 3145728;
    static constexpr int32_t kAudioArea = 441000;
    static constexpr int32_t kQueueReserve = 262144;

    // Opens the trace file when no controller has opened it yet.
    ZRCtrl();
    // Deletes the channel objects; stops no thread of the card source (the
    // source is closed before the controller goes).
    ~ZRCtrl() override;
    ZRCtrl(const ZRCtrl&) = delete;
    ZRCtrl& operator=(const ZRCtrl&) = delete;

    // Builds each missing object of channel 1, then channel 2. False when an
    // allocation failed (what was built stays).
    bool CreateChannels();

    // Closes the card source, stores the trimmed address and parses it; the card
    // source flag.
    int32_t OpenSource(const char* text);
    // The card source flag of the stored address; sets the source tail. An
    // address whose tail does not fit, or a card address whose tail is not a
    // device number, is refused: flag 0 and an empty tail.
    int32_t ParseSource();
    void CloseSource();
    void SetDevicePath(const std::string& path) { m_source.SetDevicePath(path); }

    // Hands a copy of the jobs to the card source and starts its worker. True
    // when the worker took the job: it reports the job's end (WM_JOB_DONE or
    // WM_SOURCE_ERROR), and the caller may release its records at once. False,
    // with no message, when the records are refused (null, none, or the first
    // names no folder), while a job runs (which goes on untouched), and when the
    // worker could not start (the source is then closed).
    bool BackupFATByGroup(SaveJobRecord* records, int count, int32_t code, int32_t value);

    // Channel 1 or 2; the single sound output follows either.
    void SetVolume(int channel, int32_t centiDb);
    // Sets the mode and repaints both channels in it. The other display
    // settings and the owner's sink are set through VideoChannelOwner.
    void SetChannelMode(int32_t mode);
    void SetVideoWindows(platform::VideoWindow* first, platform::VideoWindow* second);
    void SetPlayState(int32_t state) { m_playState = state; }
    void RepaintAll();
    // The part of the decoded picture the outputs show.
    platform::Rect GetSourceRect() const;
    void ClearOsdMessage();

    // On-screen text and snapshots.
    // 1 when the request was taken, 0 when both channels still have one pending
    // or there is no path. Both channels are repainted so that a paused picture
    // is saved at once.
    int RequestSnapshot(int32_t kind, int32_t value1, int32_t value2, const char* path);
    void DrawOsd(int channel, platform::Surface& surface, const _frame_t& frame, int32_t speedLabel, int32_t width,
                 int32_t height) override;
    // Text in `colour` over a black outline `d` pixels wide, turned with the picture.
    void DrawOutlinedText(platform::OsdCanvas& canvas, int32_t x, int32_t y, const char16_t* text, int length,
                          platform::ColorRef colour, int32_t d);
    static void CreateOsdFont(platform::OsdFont& font, bool bold, int32_t pointTenths);
    // Writes the frame as the snapshot file; `outName` gets the file's name.
    // 0 when the frame is no JPEG, a codec step failed or the file was not
    // written; else 1.
    int OnSnapShoting(int channel, platform::Surface& surface, const _frame_t& frame, std::string& outName,
                      int32_t width, int32_t height);
    // The request's path with ".jpg" appended unless ".jpg" first occurs
    // after the path's first character.
    static std::string SnapshotFileName(const std::string& path);
    // The name of the last snapshot file written by any controller.
    static std::string LastSnapshotName();

    // What the card source asks of its controller.
    bool IsCardSource() const override { return m_cardSource != 0; }
    char SourceDriveDigit() const override { return m_tail[0]; }
    int32_t ExportChannelChoice() const override { return m_jobValue.load(); }
    void ResetFirstChannelQueues() override;
    platform::OwnerSink* OwnerWindow() const override { return OwnerSinkOrNull(); }
    uintptr_t OwnerWParam() const override { return reinterpret_cast<uintptr_t>(this); }

    CSourceBoxCtx& Source() { return m_source; }
    CDiskSystem& DiskSystem() { return m_disk; }
    CSourceBoxCtx* ActiveJobSource() const { return m_jobSource; }
    CVideoCtx* VideoOutput(int index) const { return m_video[index]; }
    platform::VideoWindow* VideoWindowOf(int index) const { return m_windows[index]; }
    CAudioCtx* AudioOutput(int index) const { return m_audio[index]; }
    CVBuffer2* VideoQueue(int index) const { return m_vbuf[index]; }
    CABuffer2* AudioQueue(int index) const { return m_abuf[index]; }
    CFpsCtrl* FramePacer(int index) const { return m_fps[index]; }
    int32_t Volume(int index) const { return m_volume[index]; }
    int32_t PlayState() const { return m_playState.load(); }
    int32_t JobFlag() const { return m_jobFlag.load(); }
    const std::string& SourceAddress() const { return m_sourceAddress; }
    const char* SourceTail() const { return m_tail; }
    int32_t SpeedFontSize() const { return m_speedFontSize; }
    float PacerRate() const { return m_pacerRate; }

private:
    bool CreateChannel(int index);
    void CloseCardSource();
    void StoreSnapshotRequest(int32_t kind, int32_t value1, int32_t value2, const char* path);
    int WriteCameraFrame(const _frame_t& frame, const std::string& name, bool withGps);
    int WriteOneCamera(const _frame_t& frame, const std::string& name, bool withGps);

    CSourceBoxCtx m_source{this};
    CFpsCtrl* m_fps[kChannels] = {};
    CVideoCtx* m_video[kChannels] = {};
    CAudioCtx* m_audio[kChannels] = {};
    CVBuffer2* m_vbuf[kChannels] = {};
    CABuffer2* m_abuf[kChannels] = {};
    CSourceBoxCtx* m_jobSource = nullptr;
    CDiskSystem m_disk;
    platform::VideoWindow* m_windows[kChannels] = {};
    int32_t m_useOverlay = 0;
    int32_t m_speedFontSize = 168;
    float m_pacerRate = 30.0f;
    std::atomic<int32_t> m_jobFlag{0};
    std::atomic<int32_t> m_playState{-1};
    std::atomic<int32_t> m_cardSource{0};
    std::string m_sourceAddress;
    char m_tail[kTailSize] = {};

    // The request's path is written on the interface thread and read on the
    // thread that renders.
    std::mutex m_snapshotMutex;
    int32_t m_requestKind = 0;
    int32_t m_requestValues[2] = {};
    std::string m_snapshotPath;

    int32_t m_volume[kChannels] = {};
    std::atomic<int32_t> m_jobValue{0};
    int32_t m_osdCounter = 0;
    uint8_t m_osdFlag = 0;
};
