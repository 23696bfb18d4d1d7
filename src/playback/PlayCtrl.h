#pragma once
// The engine's player: two decoder slots, a play list, the play state and speed,
// and the rings through which its reader thread hands compressed video frames
// and audio packets to its main thread, which paces them against the clock.
//
// PlayCtrl decodes, draws and sounds nothing itself: every frame, packet and
// event goes out through OnVideoFrame, OnAudioPacket and OnEvent. Those run on
// the player's threads, so a subclass must stop playback (DetachDecoders) in its
// own destructor, before its part of the object is gone.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Signal.h"
#include "playback/SpeedIndex.h"
#include "storage/EventMutex.h"
#include "storage/KorThread.h"
#include "storage/MediaDecoderInstance.h"

// One recording of the play list: its path and, for files found by a folder
// scan, the halves of its size.
struct ListFileInfo {
    std::string path;
    int32_t sizeLow = 0;
    int32_t sizeHigh = 0;
};

// What the player raises through OnEvent.
enum PlayEvent : int {
    kPlayEventOpened = 1,  // argument: the decoder now current
    kPlayEventClosed = 2,
    kPlayEventStarted = 3,  // the main thread starts
    kPlayEventPaused = 4,
    kPlayEventStopped = 5,
    kPlayEventEnd = 6,         // playback ran to the end of the file or list
    kPlayEventSeeked = 7,      // argument: int32 frame reached
    kPlayEventLength = 8,      // argument: int32 total frames (0 for a skipped list file)
    kPlayEventLeaveFile = 9,   // a gapless switch leaves the current file
    kPlayEventListIndex = 10,  // argument: int32 list index
    kPlayEventSpeed = 13,      // argument: int32 speed index the main thread applied
};

enum PlayState : int32_t { kPlayNone = 0, kPlayPlaying = 1, kPlayPaused = 2, kPlayStopped = 3 };
enum PlayMode : int32_t { kPlaySingleFile = 1, kPlayList = 2 };

// Each thread base gets its body through a forwarding class, so that one object
// can carry three KorThreads with three different bodies.
class PlayCtrlMainThread : public KorThread<class PlayCtrl> {
public:
    int Run() final { return ProcessBufferMode(); }

protected:
    virtual int ProcessBufferMode() = 0;
};

class PlayCtrlPrefetchThread : public KorThread<int> {
public:
    int Run() final { return PrefetchRun(); }

protected:
    virtual int PrefetchRun() = 0;
};

class PlayCtrlReaderThread : public KorThread<char> {
public:
    int Run() final { return ReaderRun(); }

protected:
    virtual int ReaderRun() = 0;
};

class PlayCtrl : public PlayCtrlMainThread, public PlayCtrlPrefetchThread, public PlayCtrlReaderThread {
public:
    static constexpr int kVideoRingEntries = 1500;
    static constexpr int kAudioRingEntries = 50;
    static constexpr int64_t kVideoDataBytes = 104857600;
    static constexpr int64_t kAudioDataBytes = 2646000;
    // The largest payload one read may put into a data ring.
    static constexpr int64_t kVideoMargin = 2359296;
    static constexpr int64_t kAudioMargin = 88200;

    PlayCtrl();
    virtual ~PlayCtrl();

    // ---- commands (interface thread) ----

    // Installs the two slot decoders (not owned); slot 0 becomes current, state 3, nothing open. Answers 0.
    int SetDecoders(MediaDecoderInstance* first, MediaDecoderInstance* second);
    // Stops, closes both slot decoders and forgets them; state 0. Answers 0.
    int DetachDecoders();
    // Single-file mode, then OpenDecoderFile: state 3 on success, 0 otherwise.
    int OpenFile(const char* path);
    // 0 opened and first frame shown; -1 without a decoder; the decoder's own
    // error when it cannot open; -2 when the video is not MJPEG (file closed again).
    int OpenDecoderFile(const char* path);
    // Copies a non-empty list into the play list: list mode, index 0, no loop. Answers 0.
    int SetFileList(const std::vector<ListFileInfo>& list);
    void ClearFileList();
    // Opens list entry i in the active slot; -1 when there is no such entry.
    int OpenListItem(int32_t i);
    // 1 and the loop range set, or 0 and the loop cleared when the range does not fit the list.
    int SetLoopRange(int32_t low, int32_t high);
    // -1 without a decoder; otherwise stops, closes the current file (event 2) and answers 0.
    int Close();
    // 1 when nothing is open or the main thread cannot start; 0 otherwise (also when already playing).
    int Play();
    // 1 unless playing; otherwise returns once the main thread has ended (event 4).
    int Pause();
    // 1 when nothing is open; otherwise 0, the player stopped on its first frame.
    int Stop();
    // 1 when nothing is open, 0 while a seek is pending; otherwise the target
    // (playing: carried out by the main thread) or the frame reached (not playing: paused there).
    int Seek(int32_t frame);
    // Takes a speed index 0..8 different from the current one; the main thread applies it.
    void SetSpeed(int32_t index);
    int32_t GetSpeed() const { return m_speed; }
    bool IsPlaying() const { return m_state == kPlayPlaying; }
    bool IsOpen() const { return m_current.load() != nullptr && m_fileOpen; }

    int32_t State() const { return m_state; }
    int32_t ListIndex() const { return m_listIndex; }
    bool LoopEnabled() const { return m_loop; }
    bool MainAlive() const { return PlayCtrlMainThread::m_alive != 0; }
    bool ReaderAlive() const { return PlayCtrlReaderThread::m_alive != 0; }
    bool PrefetchAlive() const { return PlayCtrlPrefetchThread::m_alive != 0; }

    // ---- rings (reader and main threads) ----

    // 0 stored, 1 full. `dropped`, when given, receives the frames the main
    // thread skipped since the last store (0 when full).
    int PutVideoDescriptor(const MediaFrame& descriptor, int32_t* dropped);
    int PutAudioDescriptor(const MediaPacket& descriptor);
    // Skips up to n frames, never past the first frame of a file, and answers
    // `out` filled with the next one; null when the ring is empty.
    MediaFrame* GetVideoDescriptor(MediaFrame* out, int32_t n);
    // The same, but a frame is skipped only while the one after it is due by
    // `clock` at speed factor `factor`, so that a frame that is late by less
    // than its own period is shown rather than passed over for one not due yet.
    // Frames dropped grows by the frames skipped.
    MediaFrame* GetDueVideoDescriptor(MediaFrame* out, int32_t n, int64_t clock, double factor);
    MediaPacket* GetAudioDescriptor(MediaPacket* out);
    void ResetRings();
    uint32_t VideoCount();
    uint32_t AudioCount();

protected:
    // Hand-offs to the subclass, on the main thread (and the interface thread for
    // commands). 0 means consumed; OnAudioPacket writes the milliseconds of sound
    // queued in the output, and answers -1 when it could not take the packet.
    virtual int OnVideoFrame(MediaFrame* frame) = 0;
    virtual int OnAudioPacket(MediaPacket* packet, int32_t* latencyMs) = 0;
    virtual int OnEvent(int code, void* argument) = 0;
    // Starts the reader thread and returns once it runs; false when it could not start.
    virtual bool StartReaderThread();

private:
    // What the main thread keeps between passes.
    struct LastFrame {
        const void* decoder = nullptr;
        int64_t timeNs = 0;
        int32_t index = 0;
    };
    struct MainState {
        int32_t speed = speed::kNormal;
        double factor = 1.0;
        MediaFrame video{};
        bool hasVideo = false;
        MediaPacket audio{};
        bool hasAudio = false;
        int32_t skipCount = 0;
        bool noVideo = false;
        bool firstAudio = false;
        bool audioLate = false;
        LastFrame last;
        int64_t t0 = 0;
        int64_t clock = 0;
        uint64_t frameDuration = 0;
        int64_t frameMs = 0;
        uint32_t totalFrames = 0;
        uint32_t fps = 0;
        int32_t latency = 0;
        int64_t aDelay = 0;
        int64_t videoTimeLeft = 0;
        int64_t driftCorrection = 0;
    };
    // What the reader thread keeps while it runs.
    struct ReaderState {
        static constexpr int kWindow = 20;
        uint32_t fps = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t scaledFps = 0;
        int32_t samples[kWindow] = {};
        int windowIndex = 0;
        int64_t windowStart = 0;
        int32_t startIndex = 0;
        int32_t lastIndex = 0;
        int32_t skipPerRead = 0;
        int32_t dropPeriod = 0;
        int32_t dropCounter = 0;
        int32_t stride = 0;
        bool firstWindow = true;
        bool heldBack = false;  // the ring held a second of frames during this window
        int32_t speed = speed::kNormal;
        MediaFrame video{};
        bool hasVideo = false;
        MediaPacket audio{};
        bool hasAudio = false;
        int32_t readSkip = 0;
        int32_t handedBack = 0;
        bool eof = false;
        bool switchPending = false;
        int32_t fileTag = 0;
    };
    enum class MainStep { kRestartReader, kBeginTiming, kNextPass, kLeave };

    int ProcessBufferMode() override;
    int PrefetchRun() override;
    int ReaderRun() override;

    // commands
    void StopIfPlaying();
    void SettleThreads();
    int SeekAndShow(int32_t frame);
    void ShowNextFrame(MediaDecoderInstance* decoder);
    int OpenListEntry(int32_t i);
    int32_t NextListIndex(int32_t i) const;
    bool HasNextListFile() const;
    int32_t LastListIndex() const;
    std::string ListPath(int32_t i) const;

    // main thread
    bool RestartReader();
    void BeginTiming();
    MainStep MainPass();
    MainStep RunSeek();
    bool ApplySpeed();
    bool TakeVideo(int32_t skip);
    // The next frame at its turn, skipping no more than `skip` frames and only those already followed by a due one.
    bool TakeDueVideo(int32_t skip);
    // Makes the frame just taken the last frame; false when none was.
    bool Taken(const MediaFrame* frame);
    int32_t TakeVideoEntries(MediaFrame* out, int32_t n, int64_t clock, double factor);
    static bool Due(const MediaFrame& frame, int64_t clock, double factor);
    void SwitchFiles();
    void AudioStep();
    void CurrentFileAudio(int64_t scaledTime);
    void NextFileAudio();
    void VideoStep();
    void EndPlayback();
    void StopReader();
    bool FirstFramesQueued();
    bool MainSleep(int64_t ms);
    bool MainCommandPending() const;

    // reader thread
    MediaDecoderInstance* ReaderFiles(MediaDecoderInstance* decoder);
    void BeginReaderFile(MediaDecoderInstance* decoder);
    void ReaderLoop(MediaDecoderInstance* decoder);
    void ReadAudio(MediaDecoderInstance* decoder);
    void ReadVideo(MediaDecoderInstance* decoder);
    void StoreVideo();
    void UpdateRateWindow();
    void PaceReader();
    bool AwaitSwitch();
    MediaDecoderInstance* NextReaderFile();
    void FinishReader();
    void RequestPrefetch(bool wait);
    bool WaitRingsEmpty();
    bool ReaderStopped() const { return PlayCtrlReaderThread::m_stop != 0; }
    // Moves a data-ring write pointer past `size` bytes, back to the start when
    // the rest of the ring could not take another payload.
    void AdvanceWrite(uint8_t*& write, uint32_t size, uint8_t* start, int64_t ringBytes, int64_t margin,
                      const std::atomic<uint8_t*>& read);

    // hand-offs that stay quiet once the object is being destroyed
    int Emit(int code, void* argument);
    int Present(MediaFrame* frame);
    int Sound(MediaPacket* packet, int32_t* latencyMs);

    MediaDecoderInstance* Current() const { return m_current.load(); }

    // Asks one of the three threads to end and returns once it has.
    template <class Base>
    void StopThread()
    {
        if (!Base::m_alive)
            return;
        Base::RequestStop();
        m_wake.Notify();
        Base::WaitEnded(platform::CurrentClock(), 1);
    }

    std::atomic<MediaDecoderInstance*> m_current{nullptr};
    std::atomic<MediaDecoderInstance*> m_readerDecoder{nullptr};
    MediaDecoderInstance* m_slots[2] = {nullptr, nullptr};
    std::atomic<int32_t> m_slotListIndex[2] = {0, 0};
    std::atomic<int32_t> m_activeSlot{0};
    std::atomic<int32_t> m_playMode{kPlaySingleFile};
    std::atomic<int32_t> m_state{kPlayNone};
    std::atomic<bool> m_fileOpen{false};
    std::atomic<bool> m_loop{false};
    mutable std::mutex m_listLock;  // the list is read by the prefetch thread
    std::vector<ListFileInfo> m_list;
    std::atomic<int32_t> m_listIndex{0};
    std::atomic<int32_t> m_loopLow{0};
    std::atomic<int32_t> m_loopHigh{0};
    std::atomic<int32_t> m_speedChanged{0};
    std::atomic<int32_t> m_speed{speed::kNormal};
    std::atomic<int32_t> m_seekPending{0};
    std::atomic<int32_t> m_seekTarget{0};
    std::atomic<int32_t> m_prefetchState{-1};
    std::atomic<int32_t> m_switchAck{0};
    std::atomic<int32_t> m_readerProgress{0};
    std::atomic<bool> m_destroying{false};
    std::atomic<bool> m_readerAtEnd{false};  // the reader has left its last file's loop
    // Wakes the main thread's waits: a reader pass, a command for the main thread.
    platform::Signal m_wake;

    EventMutex m_audioLock;
    EventMutex m_videoLock;
    EventMutex m_decoderLock;

    // Guarded by m_videoLock / m_audioLock.
    int32_t m_framesDropped = 0;
    std::unique_ptr<MediaFrame[]> m_videoRing;
    std::unique_ptr<MediaPacket[]> m_audioRing;
    uint32_t m_audioCount = 0;
    uint32_t m_videoCount = 0;
    int32_t m_audioRead = 0;
    int32_t m_audioWrite = 0;
    int32_t m_videoRead = 0;
    int32_t m_videoWrite = 0;

    std::unique_ptr<uint8_t[]> m_videoData;
    std::unique_ptr<uint8_t[]> m_audioData;
    // The write pointers belong to the reader; the read pointers are set under the ring locks.
    uint8_t* m_videoWritePtr = nullptr;
    uint8_t* m_audioWritePtr = nullptr;
    std::atomic<uint8_t*> m_videoReadPtr{nullptr};
    std::atomic<uint8_t*> m_audioReadPtr{nullptr};

    MainState m_main;
    ReaderState m_reader;
};
