#include "platform/qt/QtSoundBuffer.h"

#include <QAudioSink>
#include <chrono>
#include <cstring>

#include "platform/qt/QtSoundDevice.h"

namespace platform::qt {

namespace {

// The sink's source: reads straight from the ring of its buffer.
class RingReader final : public QIODevice {
public:
    explicit RingReader(QtSoundBuffer& buffer) : m_buffer(buffer) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // A looping buffer never runs dry: the sink may always read.
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxBytes) override { return m_buffer.Pull(data, maxBytes); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QtSoundBuffer& m_buffer;
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QtSoundBuffer::QtSoundBuffer(QtSoundDevice& device, const SoundBufferDesc& desc, const QAudioFormat& format)
    : RingSoundBuffer(desc), m_device(device), m_format(format), m_heard(desc.format.BytesPerSecond())
{
}

QtSoundBuffer::~QtSoundBuffer()
{
    m_device.Forget(this);
    m_device.Post([this] { DropSink(); }, true);
}

SoundResult QtSoundBuffer::Play()
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = true;
    }
    m_device.Post([this] { StartSink(); }, false);
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = false;
        m_streaming = false;
        // What the sink still holds is dropped with it: the next start plays on from what was heard.
        RestartAt(PlayPosition(NowNs()));
    }
    m_device.Post([this] { StopSink(); }, false);
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::GetCurrentPosition(uint32_t* playCursor)
{
    std::lock_guard lock(m_mutex);
    *playCursor = PlayPosition(NowNs());
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    if (offset >= Size())
        return SoundResult::InvalidParam;
    std::lock_guard lock(m_mutex);
    // What the sink took before sounds first; the cursor stays here until it has.
    m_origin = m_pullCursor = m_notified = Advance(offset, 0);
    m_heard.Mark();
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::SetVolume(int32_t centiDb)
{
    if (centiDb < kSoundVolumeMin || centiDb > kSoundVolumeMax)
        return SoundResult::InvalidParam;
    {
        std::lock_guard lock(m_mutex);
        m_volume = centiDb;
    }
    m_device.Post([this] { ApplyVolume(); }, false);
    return SoundResult::Ok;
}

qint64 QtSoundBuffer::Pull(char* data, qint64 maxBytes)
{
    const uint32_t align = std::max<uint32_t>(1, Format().BlockAlign());
    const qint64 limited = std::min<qint64>(maxBytes, Size());
    const uint32_t bytes = static_cast<uint32_t>(limited - limited % align);
    // Pull runs inside the sink's own feed, so the sink is there to ask.
    const qint64 playedUs = m_sink ? m_sink->processedUSecs() : 0;
    const int64_t now = NowNs();
    std::lock_guard lock(m_mutex);
    if (!m_playing || !m_streaming) {
        std::memset(data, 0, bytes);
        return bytes;
    }
    m_heard.Heard(static_cast<uint64_t>(playedUs) * Format().BytesPerSecond() / 1000000, now);
    CopyOut(m_pullCursor, reinterpret_cast<uint8_t*>(data), bytes);
    m_pullCursor = Advance(m_pullCursor, bytes);
    m_heard.Pulled(bytes);
    PlayPosition(now);
    return bytes;
}

uint32_t QtSoundBuffer::PlayPosition(int64_t nowNs)
{
    const uint32_t position = Advance(m_origin, m_heard.HeardAt(nowNs));
    NotifyPassed(m_notified, position);
    m_notified = position;
    return position;
}

void QtSoundBuffer::RestartAt(uint32_t offset)
{
    m_origin = m_pullCursor = m_notified = offset;
    m_heard.Start();
}

void QtSoundBuffer::StartSink()
{
    if (!m_sink) {
        m_sink = new QAudioSink(m_device.Device(), m_format);
        m_reader = new RingReader(*this);
    }
    ApplyVolume();
    if (m_sink->state() == QAudio::ActiveState)
        return;
    {
        // A new stream counts its bytes from nothing; one the sink was still
        // feeding meanwhile is dropped, heard as far as it was.
        std::lock_guard lock(m_mutex);
        RestartAt(PlayPosition(NowNs()));
        m_streaming = true;
    }
    // Left alone, the sink asks the server for the buffer it got last time and
    // is given less at every start, until the sound breaks up: ask for none.
    m_sink->setBufferSize(0);
    m_sink->start(m_reader);
}

qsizetype QtSoundBuffer::SinkBufferBytes()
{
    qsizetype bytes = 0;
    m_device.Post([this, &bytes] { bytes = m_sink ? m_sink->bufferSize() : 0; }, true);
    return bytes;
}

void QtSoundBuffer::StopSink()
{
    // stop, not suspend: what the sink had buffered must not sound at the next start.
    if (m_sink)
        m_sink->stop();
}

void QtSoundBuffer::ApplyVolume()
{
    int32_t volume;
    {
        std::lock_guard lock(m_mutex);
        volume = m_volume;
    }
    if (m_sink)
        m_sink->setVolume(SoundVolumeToLinear(volume));
}

void QtSoundBuffer::DropSink()
{
    if (m_sink)
        m_sink->stop();
    delete m_sink;
    delete m_reader;
    m_sink = nullptr;
    m_reader = nullptr;
}

}  // namespace platform::qt
