/*
 * Builds the two channels' pacers, queues and outputs, closes the card source or starts a job on
 * it, and passes volume, display mode and queue resets on. The windows have to be set before
 * CreateChannels, since an output takes its window and its queue at the moment it is built. The
 * destructor frees whatever was built, so a half-built controller can be deleted like a finished
 * one.
 */
#include "playback/ZRCtrl.h"

#include <new>

#include "platform/Clock.h"
#include "platform/Trace.h"
#include "platform/TraceFilePath.h"
#include "playback/CABuffer2.h"
#include "playback/CAudioCtx.h"
#include "playback/CAudioOut.h"
#include "playback/CFpsCtrl.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"

namespace {

// Two controllers built at once must not both open (and truncate) the file.
std::mutex g_traceOpenMutex;

}  // namespace

ZRCtrl::ZRCtrl()
{
    std::lock_guard lock(g_traceOpenMutex);
    // A failure leaves traces on the debug output only; the next controller tries again.
    if (!platform::TraceFileOpen())
        platform::OpenDefaultTraceFile();
}

ZRCtrl::~ZRCtrl()
{
    // The outputs go before the queues they were handed. Deleting null does nothing, so objects
    // that were never built need no test.
    for (int i = 0; i < kChannels; ++i) {
        delete m_video[i];
        delete m_fps[i];
        delete m_audio[i];
        delete m_vbuf[i];
        delete m_abuf[i];
    }
    // This shared pointer named channel 1's queue, which has just been deleted.
    channel1_video_queue = nullptr;
}

bool ZRCtrl::CreateChannels()
{
    // Channel 2 is not tried when channel 1 fails.
    for (int i = 0; i < kChannels; ++i)
        if (!CreateChannel(i))
            return false;
    return true;
}

bool ZRCtrl::CreateChannel(int i)
{
    if (!m_fps[i] && !(m_fps[i] = new (std::nothrow) CFpsCtrl(m_pacerRate)))
        return false;
    if (!m_vbuf[i]) {
        if (!(m_vbuf[i] = new (std::nothrow) CVBuffer2))
            return false;
        if (!m_vbuf[i]->Init(kVideoArea, kQueueReserve, 1))
            return false;
    }
    // Set on each call, also when the queue was already there.
    if (i == 0)
        channel1_video_queue = m_vbuf[0];
    if (!m_abuf[i]) {
        if (!(m_abuf[i] = new (std::nothrow) CABuffer2))
            return false;
        if (!m_abuf[i]->Init(kAudioArea, kQueueReserve, 1))
            return false;
    }
    // Built after the queue, because the output is given m_vbuf[i] either way.
    if (!m_video[i]) {
        if (!(m_video[i] = new (std::nothrow) CVideoCtx(this)))
            return false;
        // Without a window the channel has no output; the player still runs.
        if (!m_windows[i])
            m_video[i]->queue = m_vbuf[i];
        else if (!m_video[i]->Open(m_windows[i], 0, m_vbuf[i]))
            platform::Trace("ZRCtrl::CreateChannels - video output %d not attached\n", i + 1);
    }
    if (!m_audio[i]) {
        if (!(m_audio[i] = new (std::nothrow) CAudioCtx(this)))
            return false;
        m_audio[i]->Open(m_windows[i]);
    }
    return true;
}

void ZRCtrl::CloseCardSource()
{
    // Both values are cleared before the pause, so that a thread reading them can see zero before
    // the source closes. The caller is held up for the length of the pause.
    m_playState = 0;
    m_jobFlag = 0;
    platform::Sleep(100);
    m_source.Close();
}

void ZRCtrl::CloseSource() { CloseCardSource(); }

bool ZRCtrl::BackupFATByGroup(SaveJobRecord* records, int count, int32_t code, int32_t value)
{
    if (!records || count <= 0 || records[0].outputBase[0] == 0)
        return false;
    // One job at a time: closing the source here would cancel the running one.
    if (m_source.JobRunning()) {
        platform::Trace("ZRCtrl::BackupFATByGroup - a job is still running\n");
        return false;
    }
    m_jobSource = &m_source;
    // The source has its records before Start, since the worker may run at once.
    m_source.SetGroupJob(records, count, code);
    m_jobValue = value;  // before the worker, which reads it at its start
    if (!m_source.Start()) {
        platform::Trace("ZRCtrl::BackupFATByGroup - m_SourceCtx.Start failed\n");
        CloseCardSource();
        return false;
    }
    return true;
}

void ZRCtrl::SetVolume(int channel, int32_t centiDb)
{
    if (channel < 1 || channel > kChannels)
        return;
    // Channels count from 1 here, so channel 2 is stored at index 1. Both drive the same sound
    // output, where the latest call wins.
    m_volume[channel - 1] = centiDb;
    g_AudioOut.SetVolume(centiDb);
}

void ZRCtrl::SetChannelMode(int32_t mode)
{
    // The mode is stored first; a repaint before it would still use the old one.
    VideoChannelOwner::SetChannelMode(mode);
    RepaintAll();
}

void ZRCtrl::SetVideoWindows(platform::VideoWindow* first, platform::VideoWindow* second)
{
    // Stores the pointers and takes no ownership. Outputs already built keep the window they were
    // opened with.
    m_windows[0] = first;
    m_windows[1] = second;
}

void ZRCtrl::RepaintAll()
{
    for (CVideoCtx* video : m_video)
        if (video)
            video->Repaint(false);
}

// The picture is shown five pixels narrower than out_width: 1280 gives 1275.
platform::Rect ZRCtrl::GetSourceRect() const { return {0, 0, out_width - 5, out_height}; }

void ZRCtrl::ClearOsdMessage()
{
    m_osdCounter = 0;
    m_osdFlag = 0;
}

void ZRCtrl::ResetFirstChannelQueues()
{
    // Both queues are reset with an all-zero record; channel 2 is left alone. The queues are null
    // until CreateChannels has run.
    _frame_t record{};
    if (m_vbuf[0])
        m_vbuf[0]->Reset(&record);
    if (m_abuf[0])
        m_abuf[0]->Reset(&record);
}
