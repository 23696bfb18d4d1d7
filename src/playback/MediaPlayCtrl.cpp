/*
 * Plays recordings by answering the callbacks of the PlayCtrl base. The opened event has to come
 * first: it selects the codec that supplies side data, starts the staging queues, and loads the
 * GPS track, the G-sensor samples and the start time that later frames rely on. Each video frame
 * or audio packet is then staged, described in a record that is reused from call to call, and
 * passed to the output within the same call. Seek, pause, stop and end events silence the sound,
 * and most position or length changes are reported to the owner window.
 */
#include "playback/MediaPlayCtrl.h"

#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "playback/CABuffer2.h"
#include "playback/CAudioOut.h"
#include "playback/CVBuffer2.h"
#include "playback/CVideoCtx.h"
#include "playback/SpeedIndex.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"

MediaPlayCtrl* player_inst = nullptr;

namespace {

// Events may come without an argument; a null one reads as 0.
int32_t IntArgument(void* argument) { return argument ? *static_cast<int32_t*>(argument) : 0; }

template <class Codec>
std::unique_ptr<Codec> MakeCodec()
{
    // A failed allocation leaves the slot null instead of throwing, which is why the codec slots
    // are tested before use.
    return std::unique_ptr<Codec>(new (std::nothrow) Codec);
}

}  // namespace

MediaPlayCtrl::MediaPlayCtrl(MediaPlayerHost* host, CAudioOut* audioOut)
    : m_host(host), m_audioOut(audioOut ? audioOut : &g_AudioOut)
{
    // Slots 0 and 1 go to the base as its decoders; slot 2 is kept apart for reading other listed
    // recordings, so that those reads do not disturb the one playing.
    for (int k = 0; k < 3; ++k) {
        m_codecs.disk[k] = MakeCodec<ZRAVICodec>();
        m_codecs.card[k] = MakeCodec<ZRCardAVICodec>();
    }
    m_side = m_codecs.disk[0].get();
    SetDecoders(m_codecs.disk[0].get(), m_codecs.disk[1].get());
    if (m_host)
        m_audioOut->Open(m_host->Channel1Window());
}

MediaPlayCtrl::~MediaPlayCtrl()
{
    // The base holds raw pointers to the codecs, so they must be detached before the slots are
    // freed.
    DetachDecoders();
    for (int k = 0; k < 3; ++k) {
        m_codecs.disk[k].reset();
        m_codecs.card[k].reset();
    }
    ReleaseGSensor();
    if (player_inst == this)
        player_inst = nullptr;
}

int MediaPlayCtrl::SetSourceType(int32_t type)
{
    // Playback is detached before the list is emptied and m_side moves to the other codec family.
    DetachDecoders();
    {
        std::lock_guard lock(m_listLock);
        m_files.clear();
        m_listCursor = 0;
    }
    m_sourceType = type == kSourceCard ? kSourceCard : kSourceDisk;
    if (m_sourceType == kSourceCard) {
        m_side = m_codecs.card[0].get();
        return SetDecoders(m_codecs.card[0].get(), m_codecs.card[1].get());
    }
    m_side = m_codecs.disk[0].get();
    return SetDecoders(m_codecs.disk[0].get(), m_codecs.disk[1].get());
}

void MediaPlayCtrl::Post(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload)
{
    if (m_host)
        m_host->PostToOwner(msg, lParam, std::move(payload));
}

// ---- frames and packets

int MediaPlayCtrl::OnVideoFrame(MediaFrame* frame)
{
    m_video.ftype = ft_mjpeg;
    m_video.fdata = m_videoStage.Put(frame->data, frame->dataSize);
    m_video.fsize = m_video.fdata ? int32_t(frame->dataSize) : 0;
    // Whole seconds on top of the recording's start: 2,500,000,000 ns gives start + 2. The audio
    // record keeps plain nanoseconds instead.
    m_video.ftime = frame->timeNs / 1000000000 + m_startTime;
    m_video.frame_no = uint32_t(frame->frameIndex);
    if (m_host)
        m_video.fspeed = m_host->SpeedLabel();
    // Runs even when staging failed and nothing is rendered, so the GPS cursor keeps up with the
    // frames.
    m_gps.Step(uint32_t(frame->frameIndex), m_video);
    if (m_videoOut && m_video.fdata)
        m_videoOut->RenderFrame(&m_video);
    m_lastFrame = frame->frameIndex;
    return 0;
}

int MediaPlayCtrl::OnAudioPacket(MediaPacket* packet, int32_t* latencyMs)
{
    m_audio.ftype = ft_imaadpcm;
    m_audio.fdata = m_audioStage.Put(packet->payload, packet->payloadSize);
    m_audio.fsize = m_audio.fdata ? int32_t(packet->payloadSize) : 0;
    m_audio.ftime = packet->timeNs;
    if (m_host)
        m_audio.fspeed = m_host->SpeedLabel();
    if (!m_audioOut)
        return 0;
    return m_audioOut->Process(&m_audio, latencyMs);
}

// ---- events

int MediaPlayCtrl::OnEvent(int code, void* argument)
{
    switch (code) {
    case kPlayEventOpened: OnOpened(argument); break;
    case kPlayEventClosed: OnClosed(); break;
    case kPlayEventPaused:
    case kPlayEventStopped: m_audioOut->Stop(); break;
    case kPlayEventEnd: OnEnd(); break;
    case kPlayEventSeeked: OnSeeked(IntArgument(argument)); break;
    case kPlayEventLength:
        Post(WM_PLAY_LENGTH, IntArgument(argument));
        Post(WM_PLAY_LENGTH_APPLY, 0);
        Post(WM_PLAY_POSITION, 0);
        break;
    case kPlayEventListIndex: Post(WM_PLAY_NEXT, IntArgument(argument)); break;
    case kPlayEventSpeed:
        if (IntArgument(argument) != speed::kNormal)
            m_audioOut->Stop();
        break;
    default: break;
    }
    return 0;
}

void MediaPlayCtrl::OnOpened(void* argument)
{
    const auto* decoder = static_cast<MediaDecoderInstance*>(argument);
    // Finds which of the two playing slots was opened, by address. The casts to
    // MediaDecoderInstance matter: the codec's own address may differ from that of its base part.
    for (int k = 0; k < 2; ++k) {
        if (m_sourceType == kSourceDisk && m_codecs.disk[k] &&
            decoder == static_cast<MediaDecoderInstance*>(m_codecs.disk[k].get()))
            m_side = m_codecs.disk[k].get();
        if (m_sourceType == kSourceCard && m_codecs.card[k] &&
            decoder == static_cast<MediaDecoderInstance*>(m_codecs.card[k].get()))
            m_side = m_codecs.card[k].get();
    }
    if (m_host) {
        if (m_videoOut) {
            m_videoOut->ForgetFrame();
            m_host->ClearOsdMessage();
        }
        // Done on the first open only; later files reuse the same queues. Start gives the record
        // its data area, which the staging area then takes over.
        if (!m_videoQueue && !m_audioQueue) {
            m_videoQueue = m_host->Channel1VideoQueue();
            m_audioQueue = m_host->Channel1AudioQueue();
            if (m_videoQueue && m_videoQueue->Start(&m_video))
                m_videoStage = {m_video.fdata, m_videoQueue->DataSize(), kVideoWrap};
            if (m_audioQueue && m_audioQueue->Start(&m_audio))
                m_audioStage = {m_audio.fdata, m_audioQueue->DataSize(), kAudioWrap};
        }
        auto* reader = const_cast<MediaDecoderInstance*>(decoder);
        const WaveFormat* wave = reader ? reader->GetWaveFormat() : nullptr;
        if (wave && wave->formatTag != 0)
            m_audioOut->SetFormat(wave->formatTag, wave->channels, wave->samplesPerSec, wave->bitsPerSample);
    }
    m_videoOut = m_host ? m_host->Channel1Video() : nullptr;
    LoadGpsTrack();
    LoadGSensor();
    LoadRecordInfo();
    // A seek to frame 0 straight after opening therefore counts as no move in OnSeeked.
    m_lastFrame = 0;
}

void MediaPlayCtrl::OnClosed()
{
    // m_videoOut is only ever obtained from the host, so a non-null one implies a host.
    if (m_videoOut) {
        m_host->ClearOsdMessage();
        m_videoOut->ForgetFrame();
    }
    // Announces an empty sample set but keeps the block, which the next LoadGSensor or the
    // destructor releases.
    if (m_gsSamples) {
        m_gsHeader.size = 0;
        PostGSensorInfo();
    }
}

void MediaPlayCtrl::OnSeeked(int32_t frame)
{
    // m_lastFrame follows shown frames, not seeks, so only a seek to the frame on display is
    // dropped.
    if (frame == m_lastFrame)
        return;
    if (const _GpsValEntry* e = m_gps.Place(uint32_t(frame)); e && e->valid) {
        // The heading waits for the next frame's own step.
        m_video.latitude = e->latitude;
        m_video.longitude = e->longitude;
        m_video.speed = e->speed;
    }
    Post(WM_PLAY_POSITION, frame);
    m_audioOut->Stop();
}

void MediaPlayCtrl::OnEnd()
{
    if (m_host) {
        // The queues stay empty (records are handed straight on); this only
        // waits for anything another producer might have put there.
        while ((m_videoQueue && m_videoQueue->Count() > 0) || (m_audioQueue && m_audioQueue->Count() > 0))
            platform::Sleep(10);
        Post(WM_PLAY_END, 0);
    }
    m_audioOut->Stop();
}
