// The prefetch thread: opens the next list file in the idle decoder slot ahead
// of time, so that the reader can go on with it without a gap.
#include "platform/Clock.h"
#include "platform/Trace.h"
#include "playback/PlayCtrl.h"

namespace {

// The next file opens this long after the request, away from the reader's busiest moment.
constexpr uint32_t kPrefetchDelayMs = 500;

}  // namespace

void PlayCtrl::RequestPrefetch(bool wait)
{
    // A prefetch that has just delivered may still be on its way out.
    StopThread<PlayCtrlPrefetchThread>();
    m_prefetchState = 1;
    const bool started = wait ? PlayCtrlPrefetchThread::StartAndWait() : PlayCtrlPrefetchThread::Start();
    if (!started) {
        ZR_TRACE_AT("PlayCtrl - prefetch did not start \n");
        m_prefetchState = -1;
    }
}

int PlayCtrl::PrefetchRun()
{
    const int32_t idle = 1 - m_activeSlot;
    if (PlayCtrlPrefetchThread::SleepUnlessStopped(kPrefetchDelayMs)) {
        m_prefetchState = -1;  // stopped before it opened anything
        return 0;
    }
    m_prefetchState = 2;
    if (!m_loop && m_listIndex >= LastListIndex()) {
        m_prefetchState = -1;
        return 0;
    }
    const int32_t next = NextListIndex(m_listIndex);
    MediaDecoderInstance* decoder = m_slots[idle];
    const std::string path = ListPath(next);
    if (!decoder || path.empty()) {
        m_prefetchState = -1;
        return 0;
    }
    decoder->Close();
    m_slotListIndex[idle] = next;
    if (decoder->Open(path.c_str(), 1) != 0) {
        m_prefetchState = -1;
        return 0;
    }
    const MediaVideoFormat* format = decoder->GetVideoFormat();
    if (format && format->codec == kCodecMjpeg && decoder->GetTotalFrames() >= 1) {
        m_prefetchState = 0;
        return 0;
    }
    decoder->Close();
    m_prefetchState = -1;
    return 0;
}
