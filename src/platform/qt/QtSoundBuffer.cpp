#include "platform/qt/QtSoundBuffer.h"

#include <QAudioSink>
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

}  // namespace

QtSoundBuffer::QtSoundBuffer(QtSoundDevice& device, const SoundBufferDesc& desc, const QAudioFormat& format)
    : RingSoundBuffer(desc), m_device(device), m_format(format)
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
    }
    m_device.Post([this] { StopSink(); }, false);
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::GetCurrentPosition(uint32_t* playCursor)
{
    std::lock_guard lock(m_mutex);
    *playCursor = m_cursor;
    return SoundResult::Ok;
}

SoundResult QtSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    if (offset >= Size())
        return SoundResult::InvalidParam;
    std::lock_guard lock(m_mutex);
    m_cursor = Advance(offset, 0);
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
    std::lock_guard lock(m_mutex);
    if (!m_playing) {
        std::memset(data, 0, bytes);
        return bytes;
    }
    CopyOut(m_cursor, reinterpret_cast<uint8_t*>(data), bytes);
    const uint32_t from = m_cursor;
    m_cursor = Advance(m_cursor, bytes);
    NotifyPassed(from, m_cursor);
    return bytes;
}

void QtSoundBuffer::StartSink()
{
    if (!m_sink) {
        m_sink = new QAudioSink(m_device.Device(), m_format);
        m_reader = new RingReader(*this);
    }
    ApplyVolume();
    if (m_sink->state() != QAudio::ActiveState)
        m_sink->start(m_reader);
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
