/*
 * Records what playback hands to its outputs and lets a test wait for it. The video, audio and
 * event callbacks append to separate logs under one mutex, number their entries from one shared
 * counter and wake the waiters. A modelled sound queue is filled by audio packets and emptied by
 * events such as pause or seek. The fixture ties the player to two fake decoders and tells the
 * simulated clock how many player threads are alive.
 */
#include "TestPlayer.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/Trace.h"

namespace zrtest {

int TestPlayer::OnVideoFrame(MediaFrame* frame)
{
    uint32_t number = 0;
    if (frame->dataSize >= 4)
        std::memcpy(&number, frame->data, 4);
    {
        std::lock_guard lock(m_mutex);
        const bool intact =
            !checkPayload || (frame->dataSize >= 4 && number == static_cast<uint32_t>(frame->frameIndex));
        // The first byte is the high one, so FF D8 reads as 0xFFD8 on any machine. The frame
        // number above is copied in the machine's own byte order.
        const uint16_t head = frame->dataSize >= 2 ? static_cast<uint16_t>(frame->data[0] << 8 | frame->data[1]) : 0;
        m_shown.push_back({frame->frameIndex, frame->timeNs, platform::GetTickCount(), frame->listTag,
                           frame->decoderTag, intact, frame->dataSize, head, ++m_seq});
        m_changed.notify_all();
    }
    // The delay comes after the lock is released, so the logs stay readable while this thread
    // sleeps.
    const int32_t from = slowFrom;
    if (from >= 0 && frame->frameIndex >= from) {
        // Cleared before the sleep, so just one frame is slow.
        slowFrom = -1;
        platform::Sleep(slowMs);
    }
    return 0;
}

// Behaves like a sound device that plays one second per packet in real time.
int TestPlayer::OnAudioPacket(MediaPacket* packet, int32_t* latencyMs)
{
    std::lock_guard lock(m_mutex);
    const uint64_t now = platform::GetTickCount();
    // With queued sound ending at 5000 and the clock at 4200, the latency is 800 and the new end
    // is 6000. After a gap the second starts from now.
    int32_t latency = m_soundEndMs > now ? static_cast<int32_t>(m_soundEndMs - now) : 0;
    // Changes the reported figure only; the modelled queue keeps its true end.
    if (extraLatencyPackets > 0) {
        --extraLatencyPackets;
        latency += extraLatencyMs;
    }
    *latencyMs = latency;
    m_soundEndMs = std::max(m_soundEndMs, now) + 1000;
    m_sounded.push_back({packet->timeNs, now, packet->listTag, GetSpeed(), ++m_seq});
    m_changed.notify_all();
    return 0;
}

int TestPlayer::OnEvent(int code, void* argument)
{
    int32_t value = 0;
    if (argument && (code == kPlayEventSeeked || code == kPlayEventLength || code == kPlayEventListIndex ||
                     code == kPlayEventSpeed))
        value = *static_cast<int32_t*>(argument);
    std::lock_guard lock(m_mutex);
    // As a sound output does: what it queued is dropped on pause, stop, end,
    // seek, and when playback leaves normal speed.
    if (code == kPlayEventPaused || code == kPlayEventStopped || code == kPlayEventEnd || code == kPlayEventSeeked ||
        (code == kPlayEventSpeed && value != speed::kNormal))
        m_soundEndMs = 0;
    m_events.push_back({code, value, platform::GetTickCount(), ++m_seq});
    m_changed.notify_all();
    return 0;
}

std::vector<Shown> TestPlayer::ShownFrames()
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::vector<Sounded> TestPlayer::SoundedPackets()
{
    std::lock_guard lock(m_mutex);
    return m_sounded;
}

std::vector<Raised> TestPlayer::Events()
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<int> TestPlayer::EventCodes()
{
    std::vector<int> codes;
    // Events() takes the mutex itself, so holding it here would deadlock.
    for (const Raised& e : Events())
        codes.push_back(e.code);
    return codes;
}

bool TestPlayer::WaitEvent(int code, int count, int seconds)
{
    std::unique_lock lock(m_mutex);
    // Counts everything since the last ClearLogs, so an event raised before the call also
    // satisfies it.
    return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] {
        return std::count_if(m_events.begin(), m_events.end(), [&](const Raised& e) { return e.code == code; }) >=
               count;
    });
}

// Polls: thread flags change without telling anyone.
bool TestPlayer::WaitUntil(const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Locked only after done() has run, because the condition may itself read the logs.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

void TestPlayer::ClearLogs()
{
    // The sequence counter and the sound queue carry on, so order still holds across a clear.
    std::lock_guard lock(m_mutex);
    m_shown.clear();
    m_sounded.clear();
    m_events.clear();
}

PlayerTest::PlayerTest() : m_player(std::make_unique<TestPlayer>())
{
    m_live = m_player.get();
    // Resetting m_player empties the pointer before the destructor runs. m_live stays set until
    // the decoders are detached, so the clock can still count the threads during shutdown.
    m_player->onGone = [this] { m_live = nullptr; };
    m_player->SetDecoders(&m_dec0, &m_dec1);
}

// Destroyed here because m_live is declared after m_player and would be gone before onGone writes
// to it.
PlayerTest::~PlayerTest() { DestroyPlayer(); }

void PlayerTest::DestroyPlayer() { m_player.reset(); }

bool PlayerTest::PlayToEnd() { return m_player->Play() == 0 && WaitForEnd(); }

bool PlayerTest::WaitForEnd()
{
    return m_player->WaitEvent(kPlayEventEnd) && m_player->WaitUntil([&] { return !m_player->MainAlive(); });
}

int PlayerTest::Alive()
{
    TestPlayer* p = m_live.load();
    return p ? int{p->MainAlive()} + int{p->ReaderAlive()} + int{p->PrefetchAlive()} : 0;
}

FakeFile PlayerTest::Seconds(int seconds)
{
    FakeFile file;
    file.frames = seconds * 30;
    return file;
}

std::vector<ListFileInfo> PlayerTest::List(const std::vector<std::string>& paths)
{
    std::vector<ListFileInfo> list;
    for (const std::string& path : paths)
        list.push_back({path, 0, 0});
    return list;
}

TraceLog::TraceLog()
{
    platform::SetTraceListener([this](std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

// Removes the listener before the members its lambda uses are destroyed.
TraceLog::~TraceLog() { platform::SetTraceListener({}); }

bool TraceLog::Contains(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

int64_t WorstOffsetMs(const std::vector<Shown>& frames, double factor)
{
    if (frames.empty())
        return 0;
    // The first frame sets the zero point. At factor 0.5, if it has time 0 and came at 1000 ms, a
    // frame at 2 s is due at 2000 ms; shown at 2003, it is 3 ms off.
    const double base = static_cast<double>(frames[0].atMs) - static_cast<double>(frames[0].timeNs) * factor / 1e6;
    double worst = 0;
    for (const Shown& f : frames) {
        const double due = base + static_cast<double>(f.timeNs) * factor / 1e6;
        worst = std::max(worst, std::abs(static_cast<double>(f.atMs) - due));
    }
    return static_cast<int64_t>(std::ceil(worst));
}

}  // namespace zrtest
