// The main thread: takes descriptors from the rings, keeps the presentation
// clock, hands sound and pictures over at their time, carries out seeks and
// speed changes, and switches list files without a gap.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Trace.h"
#include "playback/PlayCtrl.h"
#include "storage/TickCountNs.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;
// A single sleep never waits longer than this, so that stop requests are seen
// even when a damaged header puts frames hours apart.
constexpr int64_t kLongestSleepMs = 500;

int64_t Now() { return static_cast<int64_t>(TickCountNs()); }

int64_t Scaled(int64_t ns, double factor) { return static_cast<int64_t>(static_cast<double>(ns) * factor); }

// How long the reader may fill the rings before the first frame.
constexpr uint32_t kHeadStartMs = 200;

}  // namespace

int PlayCtrl::ProcessBufferMode()
{
    m_main = MainState{};
    m_main.speed = m_speed;
    m_main.factor = speed::Factor(m_main.speed);
    ZR_TRACE_AT("ProcessBufferMode() Start , file index %d .. \n", m_listIndex.load());
    Emit(kPlayEventStarted, nullptr);
    m_switchAck = 0;
    MainStep step = MainStep::kRestartReader;
    while (step != MainStep::kLeave) {
        if (step == MainStep::kRestartReader)
            RestartReader();
        if (step != MainStep::kNextPass)
            BeginTiming();
        step = MainPass();
    }
    EndPlayback();
    return 0;
}

// Starts the reader on the current decoder and takes the first descriptor.
bool PlayCtrl::RestartReader()
{
    MainState& m = m_main;
    m_readerDecoder = Current();
    m_readerProgress = 0;
    StopThread<PlayCtrlReaderThread>();
    m_readerAtEnd = false;
    if (!StartReaderThread()) {
        // Without a reader there is nothing to play: end as at the end of the file.
        ZR_TRACE_AT("PlayCtrl::ProcessBufferMode - reader did not start \n");
        m_readerProgress = 2;
        m.hasVideo = m.hasAudio = false;
        return false;
    }
    m_wake.Wait([this] { return m_readerProgress != 0; }, platform::kNoTimeout, 10);
    // The head start lets the reader fill the rings; it ends as soon as they
    // hold what the first frames need.
    m_wake.Wait([this] { return PlayCtrlMainThread::m_stop || FirstFramesQueued(); }, kHeadStartMs, kHeadStartMs);
    m.driftCorrection = 0;
    m.hasAudio = false;
    m.skipCount = 0;
    m.hasVideo = TakeVideo(0);
    return true;
}

// The frames of the first head start of play at the current speed and, at
// normal speed, the first sound packet of a file with sound; or all there is.
bool PlayCtrl::FirstFramesQueued()
{
    if (m_readerAtEnd || m_readerProgress == 2)
        return true;
    MediaDecoderInstance* decoder = m_readerDecoder.load();
    const double perSecond = decoder->GetFps() / m_main.factor;
    const auto frames = static_cast<uint32_t>(std::ceil(perSecond * kHeadStartMs / 1000.0));
    if (VideoCount() < std::max(frames, 1u))
        return false;
    return m_main.speed != speed::kNormal || !decoder->GetAudioFormat() || AudioCount() > 0;
}

void PlayCtrl::BeginTiming()
{
    MainState& m = m_main;
    MediaDecoderInstance* decoder = Current();
    m.frameDuration = decoder->GetFrameDuration();
    m.frameMs = static_cast<int64_t>(m.frameDuration / kNsPerMs);
    m.totalFrames = decoder->GetTotalFrames();
    m.fps = decoder->GetFps();
    m.noVideo = false;
    if (m.hasVideo) {
        if (Present(&m.video) == 0)
            m.hasVideo = false;
        m.t0 = Now() - Scaled(m.last.timeNs, m.factor);  // the frame just taken restarts the clock
    }
}

PlayCtrl::MainStep PlayCtrl::MainPass()
{
    MainState& m = m_main;
    if (PlayCtrlMainThread::m_stop || m_state != kPlayPlaying || m_readerProgress != 1)
        return MainStep::kLeave;
    if (m_seekPending)
        return RunSeek();
    if (m_speedChanged && ApplySpeed())
        return MainStep::kRestartReader;
    if (!m.hasAudio)
        m.hasAudio = GetAudioDescriptor(&m.audio) != nullptr;
    if (!m.hasVideo)
        m.hasVideo = TakeDueVideo(m.skipCount);
    if (!m.hasAudio && !m.hasVideo)
        platform::Sleep(0);
    if (m.hasVideo && m.video.frameIndex == 0 && !m_switchAck) {
        if (m_readerDecoder.load() != Current()) {
            SwitchFiles();
            return MainStep::kBeginTiming;
        }
        m.t0 = Now() - Scaled(m.video.timeNs, m.factor);
    }
    m.clock = Now() - m.t0;
    if (m.hasAudio)
        AudioStep();
    m.clock = Now() - m.t0;
    VideoStep();
    return MainStep::kNextPass;
}

bool PlayCtrl::TakeVideo(int32_t skip) { return Taken(GetVideoDescriptor(&m_main.video, skip)); }

// A frame is passed over only when the one after it is due, and at a fast speed
// only once that one is late by what makes the frame itself a whole frame of
// the recording late: a main thread that waited a little for a processor shows
// the frames it is behind on and catches up, rather than dropping one for a lag
// of a few milliseconds. The clock stays as it is; only which frames are shown changes.
bool PlayCtrl::TakeDueVideo(int32_t skip)
{
    MainState& m = m_main;
    const auto duration = static_cast<int64_t>(m.frameDuration);
    const int64_t slack = std::max<int64_t>(0, duration - Scaled(duration, m.factor));
    return Taken(GetDueVideoDescriptor(&m.video, skip, Now() - m.t0 - slack, m.factor));
}

bool PlayCtrl::Taken(const MediaFrame* frame)
{
    if (!frame)
        return false;
    m_main.last = {frame->decoderTag, frame->timeNs, frame->frameIndex};
    return true;
}

void PlayCtrl::StopReader() { StopThread<PlayCtrlReaderThread>(); }

PlayCtrl::MainStep PlayCtrl::RunSeek()
{
    ZR_TRACE_AT("PlayCtrl::ProcessBufferMode() Seek to %d \n", m_seekTarget.load());
    StopReader();
    int32_t reached = Current()->SeekVideo(m_seekTarget);
    m_seekTarget = reached;
    Emit(kPlayEventSeeked, &reached);
    m_seekPending = 0;
    return MainStep::kRestartReader;
}

// Answers true when the new speed is normal speed and the reader must restart
// at the frame being shown, so that it reads sound again.
bool PlayCtrl::ApplySpeed()
{
    MainState& m = m_main;
    m_speedChanged = 0;
    m.speed = m_speed;
    m.factor = speed::Factor(m.speed);
    m.hasVideo = TakeVideo(m.skipCount);
    m.t0 = Now() - Scaled(m.last.timeNs, m.factor);
    m_seekTarget = m.last.index;
    int32_t applied = m.speed;
    Emit(kPlayEventSpeed, &applied);
    if (applied != speed::kNormal)
        return false;
    StopReader();
    m_seekTarget = Current()->SeekVideo(m_seekTarget);
    return true;
}

void PlayCtrl::SwitchFiles()
{
    MainState& m = m_main;
    Emit(kPlayEventLeaveFile, nullptr);
    Current()->Close();
    Emit(kPlayEventClosed, nullptr);
    const int32_t other = 1 - m_activeSlot;
    m_listIndex = m_slotListIndex[other].load();
    m_decoderLock.Lock();
    m_current = m_readerDecoder.load();
    m_activeSlot = other;
    m.totalFrames = Current()->GetTotalFrames();
    Emit(kPlayEventOpened, Current());
    int32_t total = static_cast<int32_t>(m.totalFrames);
    Emit(kPlayEventLength, &total);
    int32_t index = m_listIndex;
    Emit(kPlayEventListIndex, &index);
    m_decoderLock.Unlock();
    m_switchAck = 1;
    m.firstAudio = false;
}

void PlayCtrl::AudioStep()
{
    MainState& m = m_main;
    if (m.audio.decoderTag == m.last.decoder)
        CurrentFileAudio(Scaled(m.audio.timeNs, m.factor));
    else
        NextFileAudio();
}

void PlayCtrl::CurrentFileAudio(int64_t scaledTime)
{
    MainState& m = m_main;
    const int64_t ahead = scaledTime - m.clock;
    m.aDelay = ahead / static_cast<int64_t>(m.factor * kNsPerMs);
    if (ahead >= static_cast<int64_t>(m.factor * 2500000000.0))
        return;  // far ahead: keep it for a later pass
    if (m.audioLate && scaledTime > Scaled(m.clock, m.factor))
        return;
    if (m.speed != speed::kNormal) {
        m.hasAudio = false;  // no sound away from normal speed
        m.audioLate = false;
        return;
    }
    int32_t latency = 0;
    const int result = Sound(&m.audio, &latency);
    if (result == 0) {
        m.latency = latency;
        const int64_t drift = latency - m.aDelay;
        m.t0 += drift * kNsPerMs;  // the video clock follows the sound
        m.driftCorrection = drift;
        if (std::llabs(drift) > 300) {
            m_seekTarget = m.last.index;
            m_seekPending = 1;
            ZR_TRACE_AT("Audio drift ~~~~~~~~ %d , latency %d , a_delay %d , sync a/v \n", static_cast<int>(drift),
                        static_cast<int>(latency), static_cast<int>(m.aDelay));
        }
        m.hasAudio = false;
        m.audioLate = false;
    } else if (result == -1) {
        if (scaledTime < Scaled(m.clock, m.factor))
            m.hasAudio = false;
        m.audioLate = true;
    }
}

// A packet of the next list file while the current file's video still plays:
// the first one may go to the output early, so that the sound runs on without a gap.
void PlayCtrl::NextFileAudio()
{
    MainState& m = m_main;
    if (m.speed != speed::kNormal) {
        m.hasAudio = false;  // read before a speed change: never sounded away from normal speed
        return;
    }
    if (m.firstAudio)
        return;
    int32_t latency = 0;
    if (Sound(&m.audio, &latency) != 0)
        return;
    m.latency = latency;
    m.videoTimeLeft =
        (static_cast<int64_t>(m.totalFrames) - m.last.index) * static_cast<int64_t>(m.frameDuration) / kNsPerMs;
    const char* verdict = latency > m.videoTimeLeft - 500 ? "ok" : "wait";
    ZR_TRACE_AT("MyAudio first audio %s, latency %d ,video time left %d , tf %d , vf %d \n", verdict,
                static_cast<int>(latency), static_cast<int>(m.videoTimeLeft), static_cast<int>(m.totalFrames),
                static_cast<int>(m.last.index));
    if (latency > m.videoTimeLeft - 500)
        m.hasAudio = false;
    m.firstAudio = true;
}

void PlayCtrl::VideoStep()
{
    MainState& m = m_main;
    if (!m.hasVideo) {
        ZR_TRACE_AT("PlayCtrl::ProcessBufferMode - @@@@@@@@@@@@@ No Video DATA @@@@@@@@@@@@@ \n");
        MainSleep(static_cast<int64_t>(static_cast<double>(m.frameMs) * m.factor));
        m.noVideo = true;
        return;
    }
    const int64_t left = Scaled(m.video.timeNs, m.factor) - m.clock;
    m.skipCount = 0;
    if (left < 0) {
        // A file without a frame rate has no frame period to count lateness in.
        const int64_t period = static_cast<int64_t>(static_cast<double>(m.frameDuration) * m.factor);
        const int64_t late = period > 0 ? -(left / period) : 0;
        m.skipCount = static_cast<int32_t>(std::min<int64_t>(late, INT32_MAX));
        if (m.noVideo && m.video.frameIndex > 1 && late > (m.fps / 2u) / m.factor) {
            m_seekTarget = m.last.index;
            m_seekPending = 1;
            ZR_TRACE_AT("PlayCtrl::ProcessBufferMode - drop == %d after No Video Sync \n", static_cast<int>(late));
        }
        const int64_t cap = 1 - static_cast<int64_t>(-1.0 / m.factor);
        if (late >= cap)
            m.skipCount = static_cast<int32_t>(cap);
    }
    m.noVideo = false;
    const int64_t leftMs = left / kNsPerMs;
    if (leftMs > 2 * kLongestSleepMs) {
        MainSleep(kLongestSleepMs);
        return;  // still far ahead: look again on the next pass
    }
    // A command that came during the lead is carried out first; the frame stays pending.
    if (leftMs > 1 && !MainSleep(leftMs / 2))
        return;
    if (Present(&m.video) == 0)
        m.hasVideo = false;
}

// Sleeps up to `ms` (at most the longest sleep); false when a command (stop,
// pause, seek, speed) came meanwhile and cut the sleep short.
bool PlayCtrl::MainSleep(int64_t ms)
{
    const auto bounded = static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, kLongestSleepMs));
    if (bounded == 0) {
        platform::Sleep(0);
        return true;
    }
    return !m_wake.Wait([this] { return MainCommandPending(); }, bounded, bounded);
}

bool PlayCtrl::MainCommandPending() const
{
    return PlayCtrlMainThread::m_stop || m_state != kPlayPlaying || m_seekPending || m_speedChanged;
}

void PlayCtrl::EndPlayback()
{
    if (m_state == kPlayPaused) {
        StopReader();
        Current()->SeekVideo(m_main.last.index);
    }
    StopReader();
    m_readerProgress = 0;
    switch (m_state) {
    case kPlayPlaying:
        m_state = kPlayStopped;
        Emit(kPlayEventEnd, nullptr);
        SeekAndShow(0);
        ZR_TRACE_AT("PlayCtrl::ProcessBufferMode END \n");
        break;
    case kPlayPaused:
        Emit(kPlayEventPaused, nullptr);
        ZR_TRACE_AT("PlayCtrl::ProcessBufferMode PAUSE \n");
        break;
    case kPlayStopped:
        Emit(kPlayEventStopped, nullptr);
        SeekAndShow(0);
        ZR_TRACE_AT("PlayCtrl::ProcessBufferMode STOP \n");
        break;
    default: break;
    }
}
