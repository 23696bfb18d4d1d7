#pragma once
// One looping buffer of the Qt output. See QtSoundDevice.
#include <QAudioFormat>
#include <QIODevice>

#include "platform/RingSoundBuffer.h"
#include "platform/qt/SinkCursor.h"

class QAudioSink;

namespace platform::qt {

class QtSoundDevice;

class QtSoundBuffer final : public RingSoundBuffer {
public:
    QtSoundBuffer(QtSoundDevice& device, const SoundBufferDesc& desc, const QAudioFormat& format);
    ~QtSoundBuffer() override;

    SoundResult Play() override;
    SoundResult Stop() override;
    SoundResult GetCurrentPosition(uint32_t* playCursor) override;
    SoundResult SetCurrentPosition(uint32_t offset) override;
    SoundResult SetVolume(int32_t centiDb) override;

    // The sink's read: up to `maxBytes` from where it last stopped reading, in
    // whole sample frames; silence while stopped. Answers the bytes given.
    qint64 Pull(char* data, qint64 maxBytes);
    // Deletes the sink; runs on the sink thread.
    void DropSink();
    // The bytes the sink's stream buffers in the sound server; 0 before the
    // first start. Waits for the sink thread.
    qsizetype SinkBufferBytes();

private:
    // The play cursor: what has been heard of what the sink took; sets the
    // notification event for the positions it passed. Caller holds m_mutex.
    uint32_t PlayPosition(int64_t nowNs);
    // The sink starts afresh at `offset`, nothing taken yet. Caller holds m_mutex.
    void RestartAt(uint32_t offset);

    // These run on the sink thread.
    void StartSink();
    void StopSink();
    void ApplyVolume();

    QtSoundDevice& m_device;
    QAudioFormat m_format;
    QAudioSink* m_sink = nullptr;   // sink thread only
    QIODevice* m_reader = nullptr;  // sink thread only
    bool m_playing = false;         // under m_mutex
    // Under m_mutex: the sink was started since the last stop, so that what a
    // stopped stream still takes counts for nothing.
    bool m_streaming = false;
    // Under m_mutex: where the sink reads next, where what it took since the
    // last start or jump begins, what it has heard of that, and the last
    // position notified.
    uint32_t m_pullCursor = 0;
    uint32_t m_origin = 0;
    SinkCursor m_heard;
    uint32_t m_notified = 0;
    int32_t m_volume = kSoundVolumeMax;  // under m_mutex
};

}  // namespace platform::qt
