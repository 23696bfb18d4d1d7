/*
 * Carries out the commands that open, list, play, pause, stop and seek recordings, and owns the
 * ring memory and the shutdown of the three worker threads. While the main thread plays, a command
 * changes atomics and wakes it; otherwise the calling thread drives the current decoder itself, so
 * the workers must have ended first. Single files and list entries both go through
 * OpenDecoderFile, whose callers then set the state from its result.
 */
#include "playback/PlayCtrl.h"

#include <new>

#include "platform/Trace.h"

PlayCtrl::PlayCtrl()
{
    m_audioLock.Init("");
    m_videoLock.Init("");
    m_decoderLock.Init("");
    // Allocated once, so that the reader reads straight into place with no allocation per frame.
    m_videoData.reset(new (std::nothrow) uint8_t[kVideoDataBytes]);
    m_audioData.reset(new (std::nothrow) uint8_t[kAudioDataBytes]);
    // The trailing () value-initialises the entries, while the two byte buffers start
    // uninitialised.
    m_videoRing.reset(new (std::nothrow) MediaFrame[kVideoRingEntries]());
    m_audioRing.reset(new (std::nothrow) MediaPacket[kAudioRingEntries]());
    // A failed allocation does not throw: the object lives on, and Play() answers 1 while a buffer
    // is missing.
    if (!m_videoData || !m_audioData || !m_videoRing || !m_audioRing)
        ZR_TRACE_AT("<ASSERT>: PlayCtrl ring allocation failed \n");
    ResetRings();
}

PlayCtrl::~PlayCtrl()
{
    // The subclass is gone by now: nothing may reach its hand-offs any more.
    m_destroying = true;
    // Decoders still installed get a Close() call here, so they must outlive the player unless
    // DetachDecoders() ran earlier.
    if (Current())
        DetachDecoders();
    StopThread<PlayCtrlMainThread>();
    StopThread<PlayCtrlReaderThread>();
    StopThread<PlayCtrlPrefetchThread>();
    m_audioLock.Destroy();
    m_videoLock.Destroy();
    m_decoderLock.Destroy();
}

int PlayCtrl::Emit(int code, void* argument) { return m_destroying ? 0 : OnEvent(code, argument); }

int PlayCtrl::Present(MediaFrame* frame) { return m_destroying ? 0 : OnVideoFrame(frame); }

int PlayCtrl::Sound(MediaPacket* packet, int32_t* latencyMs)
{
    *latencyMs = 0;
    return m_destroying ? -1 : OnAudioPacket(packet, latencyMs);
}

bool PlayCtrl::StartReaderThread() { return PlayCtrlReaderThread::StartAndWait(); }

// ---- decoders and files ---------------------------------------------------------

int PlayCtrl::SetDecoders(MediaDecoderInstance* first, MediaDecoderInstance* second)
{
    if (Current())
        ZR_TRACE_AT("<ASSERT>: PlayCtrl::SetDecoders with a decoder installed \n");
    StopIfPlaying();
    if (Current())
        DetachDecoders();
    m_slots[0] = first;
    m_slots[1] = second;
    m_activeSlot = 0;
    m_current = first;
    m_fileOpen = false;
    m_state = kPlayStopped;
    return 0;
}

int PlayCtrl::DetachDecoders()
{
    StopIfPlaying();
    SettleThreads();
    // The slot that is not current is closed too, as it may hold the next list file.
    for (MediaDecoderInstance*& slot : m_slots) {
        if (slot)
            slot->Close();
        slot = nullptr;
    }
    m_current = nullptr;
    m_readerDecoder = nullptr;
    m_fileOpen = false;
    m_state = kPlayNone;
    return 0;
}

int PlayCtrl::OpenFile(const char* path)
{
    m_playMode = kPlaySingleFile;
    const int result = OpenDecoderFile(path);
    m_state = result == 0 ? kPlayStopped : kPlayNone;
    return result;
}

int PlayCtrl::OpenDecoderFile(const char* path)
{
    MediaDecoderInstance* decoder = Current();
    if (!decoder || !path)
        return -1;
    StopIfPlaying();
    SettleThreads();
    m_prefetchState = -1;
    m_fileOpen = false;
    const int opened = decoder->Open(path, 1);
    if (opened != 0)
        return opened;
    const MediaVideoFormat* format = decoder->GetVideoFormat();
    if (!format || format->codec != kCodecMjpeg) {
        decoder->Close();
        return -2;
    }
    // Set before the events, so that a handler asking IsOpen() gets true; the state changes only
    // after this method returns.
    m_fileOpen = true;
    Emit(kPlayEventOpened, decoder);
    int32_t total = static_cast<int32_t>(decoder->GetTotalFrames());
    Emit(kPlayEventLength, &total);
    ShowNextFrame(decoder);
    return 0;
}

void PlayCtrl::ShowNextFrame(MediaDecoderInstance* decoder)
{
    MediaFrame* frame = nullptr;
    if (decoder->ReadNextVideo(&frame))
        Present(frame);
    // Runs as soon as Present() returns, so OnVideoFrame must not keep the frame pointer.
    decoder->ReleaseFrame(frame);
}

int PlayCtrl::Close()
{
    MediaDecoderInstance* decoder = Current();
    if (!decoder)
        return -1;
    StopIfPlaying();
    SettleThreads();
    decoder->Close();
    m_fileOpen = false;
    Emit(kPlayEventClosed, nullptr);
    return 0;
}

// ---- play list ------------------------------------------------------------------

int PlayCtrl::SetFileList(const std::vector<ListFileInfo>& list)
{
    if (list.empty())
        return 0;
    {
        std::lock_guard lock(m_listLock);
        m_list = list;
    }
    m_playMode = kPlayList;
    m_listIndex = 0;
    m_loop = false;
    return 0;
}

void PlayCtrl::ClearFileList()
{
    std::lock_guard lock(m_listLock);
    m_list.clear();
}

int32_t PlayCtrl::LastListIndex() const
{
    // An empty list gives -1, so OpenListItem and SetLoopRange then turn down every index.
    std::lock_guard lock(m_listLock);
    return static_cast<int32_t>(m_list.size()) - 1;
}

std::string PlayCtrl::ListPath(int32_t i) const
{
    std::lock_guard lock(m_listLock);
    return i >= 0 && static_cast<size_t>(i) < m_list.size() ? m_list[static_cast<size_t>(i)].path : std::string();
}

int PlayCtrl::OpenListItem(int32_t i)
{
    if (i < 0 || i > LastListIndex())
        return -1;
    m_playMode = kPlayList;
    m_listIndex = i;
    // With a loop over 2..4, opening entry 3 keeps the loop and opening entry 5 ends it.
    if (m_loop && (i < m_loopLow || i > m_loopHigh))
        m_loop = false;
    if (IsOpen())
        Close();
    return OpenListEntry(i);
}

int PlayCtrl::OpenListEntry(int32_t i)
{
    // SwitchFiles reads this back to learn which list entry the slot it switches to holds.
    m_slotListIndex[m_activeSlot] = i;
    const int result = OpenDecoderFile(ListPath(i).c_str());
    m_state = result == 0 ? kPlayStopped : kPlayNone;
    return result;
}

int PlayCtrl::SetLoopRange(int32_t low, int32_t high)
{
    if (low < 0 || high < 0 || high > LastListIndex()) {
        m_loop = false;
        return 0;
    }
    m_loopLow = low;
    m_loopHigh = high;
    // Set last, so that a thread seeing a newly enabled loop also sees both bounds.
    m_loop = true;
    return 1;
}

// With a loop over 2..4, entry 3 leads to 4 and entry 4 back to 2; without a loop the result may
// lie past the list.
int32_t PlayCtrl::NextListIndex(int32_t i) const { return m_loop && i >= m_loopHigh ? m_loopLow.load() : i + 1; }

// A loop over a single entry, such as 2..2, counts as having no next file.
bool PlayCtrl::HasNextListFile() const { return m_loop ? m_loopLow != m_loopHigh : m_listIndex < LastListIndex(); }

// ---- play state -----------------------------------------------------------------

int PlayCtrl::Play()
{
    if (!IsOpen() || !m_videoData || !m_audioData || !m_videoRing || !m_audioRing)
        return 1;
    if (m_state == kPlayPlaying)
        return 0;
    // A main thread that ended by itself may still be presenting the rewound frame.
    StopThread<PlayCtrlMainThread>();
    // Must precede the start, because MainPass leaves as soon as the state is not playing.
    const int32_t before = m_state.exchange(kPlayPlaying);
    if (!PlayCtrlMainThread::StartAndWait()) {
        m_state = before;
        return 1;
    }
    return 0;
}

int PlayCtrl::Pause()
{
    if (!IsOpen() || m_state != kPlayPlaying)
        return 1;
    // The state goes first: EndPlayback reads it, and would take a thread stopped while still
    // "playing" for the end of the file, raising event 6 and rewinding.
    m_state = kPlayPaused;
    StopThread<PlayCtrlMainThread>();
    return 0;
}

int PlayCtrl::Stop()
{
    if (!IsOpen())
        return 1;
    if (m_state == kPlayPlaying) {
        m_state = kPlayStopped;
        // EndPlayback raises event 5 and rewinds on the main thread; when paused that thread has
        // ended, so the branch below does both itself.
        StopThread<PlayCtrlMainThread>();
        StopThread<PlayCtrlPrefetchThread>();
    } else if (m_state == kPlayPaused) {
        m_state = kPlayStopped;
        Emit(kPlayEventStopped, nullptr);
        SeekAndShow(0);
    }
    return 0;
}

void PlayCtrl::StopIfPlaying()
{
    if (m_state == kPlayPlaying)
        Stop();
}

// Waits for threads that are ending by themselves, so that the interface thread
// is the only one touching the decoders afterwards.
void PlayCtrl::SettleThreads()
{
    // The main thread ends first, since RestartReader could otherwise start a new reader after the
    // old one had stopped.
    StopThread<PlayCtrlMainThread>();
    StopThread<PlayCtrlReaderThread>();
    StopThread<PlayCtrlPrefetchThread>();
}

int PlayCtrl::Seek(int32_t frame)
{
    if (!IsOpen())
        return 1;
    if (m_seekPending)
        return 0;
    if (m_state == kPlayPlaying) {
        // The target is written before the flag, because RunSeek reads it once the flag is seen.
        m_seekTarget = frame;
        m_seekPending = 1;
        m_wake.Notify();
        return frame;
    }
    SettleThreads();
    // Stays set until event 7 has been handled, so a Seek() made from that handler answers 0 and
    // does nothing.
    m_seekPending = 1;
    const int32_t reached = SeekAndShow(frame);
    // Applies to a stopped player too: Stop() does not rewind from the stopped state, but does
    // from paused.
    m_state = kPlayPaused;
    return reached;
}

// Seeks the current decoder, raises event 7 with the frame reached, clears the
// pending seek and shows the frame there. Answers the frame reached.
int PlayCtrl::SeekAndShow(int32_t frame)
{
    MediaDecoderInstance* decoder = Current();
    int32_t reached = decoder->SeekVideo(frame);
    m_seekTarget = reached;
    Emit(kPlayEventSeeked, &reached);
    m_seekPending = 0;
    ShowNextFrame(decoder);
    return reached;
}

void PlayCtrl::SetSpeed(int32_t index)
{
    if (!speed::IsValid(index) || index == m_speed)
        return;
    // The speed is stored before the flag, and ApplySpeed clears the flag before reading the
    // speed, so a change arriving in between is not lost, at worst applied twice.
    m_speed = index;
    m_speedChanged = 1;
    m_wake.Notify();
}
