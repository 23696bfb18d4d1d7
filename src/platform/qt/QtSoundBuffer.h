#pragma once
// One looping buffer of the Qt output. See QtSoundDevice.
#include <QAudioFormat>
#include <QIODevice>

#include "platform/RingSoundBuffer.h"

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

    // The sink's read: up to `maxBytes` from the play cursor on, in whole sample
    // frames; silence while stopped. Answers the bytes given.
    qint64 Pull(char* data, qint64 maxBytes);
    // Deletes the sink; runs on the sink thread.
    void DropSink();

private:
    // These run on the sink thread.
    void StartSink();
    void StopSink();
    void ApplyVolume();

    QtSoundDevice& m_device;
    QAudioFormat m_format;
    QAudioSink* m_sink = nullptr;      // sink thread only
    QIODevice* m_reader = nullptr;     // sink thread only
    bool m_playing = false;            // under m_mutex
    uint32_t m_cursor = 0;             // under m_mutex
    int32_t m_volume = kSoundVolumeMax;  // under m_mutex
};

}  // namespace platform::qt
