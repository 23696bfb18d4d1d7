#pragma once
// A player whose outputs only record what reached them, and a fixture that runs
// it on the simulated clock over fake or real recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "FakeDecoder.h"
#include "playback/PlayCtrl.h"
#include "support/SimClock.h"

namespace zrtest {

struct Shown {
    int32_t index;
    int64_t timeNs;
    uint64_t atMs;  // clock when it was handed over
    int32_t listTag;
    const void* decoder;
    bool intact;  // the payload still starts with the frame's number
    uint32_t size;
    uint16_t head;     // its first two bytes, as read
    uint64_t seq = 0;  // order among frames, sounds and events
};

struct Sounded {
    int64_t timeNs;
    uint64_t atMs;
    int32_t listTag;
    int32_t speed;
    uint64_t seq;  // order among sounds and events
};

struct Raised {
    int code;
    int32_t value;  // the int32 argument of events 7, 8, 10 and 13; 0 otherwise
    uint64_t atMs;
    uint64_t seq;
};

class TestPlayer : public PlayCtrl {
public:
    ~TestPlayer() override
    {
        DetachDecoders();
        if (onGone)
            onGone();
    }

    // Extra milliseconds the sound output reports for its next packets.
    std::atomic<int32_t> extraLatencyMs{0};
    std::atomic<int> extraLatencyPackets{0};
    // Milliseconds that showing the first frame at or past `slowFrom` takes, as a
    // main thread that waited for a processor.
    std::atomic<int32_t> slowFrom{-1};
    std::atomic<uint32_t> slowMs{0};
    // When set, the reader thread "fails to start".
    std::atomic<bool> failReaderStart{false};
    // Check the payload's first four bytes against the frame number (fake and built files).
    bool checkPayload = true;
    std::function<void()> onGone;

    std::vector<Shown> ShownFrames();
    std::vector<Sounded> SoundedPackets();
    std::vector<Raised> Events();
    std::vector<int> EventCodes();
    // Waits (in real time, up to `seconds`) until `count` events with `code` were raised.
    bool WaitEvent(int code, int count = 1, int seconds = 60);
    bool WaitUntil(const std::function<bool()>& done, int seconds = 60);
    void ClearLogs();

protected:
    int OnVideoFrame(MediaFrame* frame) override;
    int OnAudioPacket(MediaPacket* packet, int32_t* latencyMs) override;
    int OnEvent(int code, void* argument) override;
    bool StartReaderThread() override { return failReaderStart ? false : PlayCtrl::StartReaderThread(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Shown> m_shown;
    std::vector<Sounded> m_sounded;
    std::vector<Raised> m_events;
    uint64_t m_soundEndMs = 0;  // when the sound queued so far has played out
    uint64_t m_seq = 0;
};

class PlayerTest : public testing::Test {
protected:
    PlayerTest();
    ~PlayerTest() override;

    // A fake recording of `seconds` at 30 fps with one sound packet a second.
    FakeFile Seconds(int seconds);
    void AddFile(const std::string& path, const FakeFile& file) { m_files[path] = file; }
    std::vector<ListFileInfo> List(const std::vector<std::string>& paths);
    int Alive();
    // Plays (or waits) until the end of playback has been raised and the main thread has ended.
    bool PlayToEnd();
    bool WaitForEnd();
    void DestroyPlayer();

    std::map<std::string, FakeFile> m_files;
    FakeDecoder m_dec0{&m_files};
    FakeDecoder m_dec1{&m_files};
    SimClock m_clock{[this] { return Alive(); }};
    ScopedSimClock m_installed{m_clock};
    std::unique_ptr<TestPlayer> m_player;
    std::atomic<TestPlayer*> m_live{nullptr};
};

// Collects the trace lines while it lives.
class TraceLog {
public:
    TraceLog();
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;
    bool Contains(std::string_view text);

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Frames of one run of playback, from one clock start: the presentation time
// each should have had, from the first frame's.
int64_t WorstOffsetMs(const std::vector<Shown>& frames, double factor);

}  // namespace zrtest
