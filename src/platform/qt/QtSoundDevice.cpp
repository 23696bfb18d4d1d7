/*
 * Makes looping sound buffers and runs their sink work on a thread owned by the device. Tasks
 * reach that thread through m_context, a QObject moved there, so that queued calls run in its
 * event loop. Each device also enters itself in a process-wide set, and a Qt post routine shuts
 * down the devices still in it when the application object is destroyed. Once a device is shut
 * down, Post and CreateBuffer refuse work.
 */
#include "platform/qt/QtSoundDevice.h"

#include <QCoreApplication>
#include <algorithm>
#include <set>

#include "platform/NullSoundDevice.h"
#include "platform/qt/QtSoundBuffer.h"

namespace platform::qt {

namespace {

// Devices still open, shut down when the application object goes: their sinks
// must not outlive Qt's media backend. Never destroyed, since the process-wide
// sound output may close its device during static destruction.
struct LiveDevices {
    std::mutex mutex;
    std::set<QtSoundDevice*> devices;
    bool routineAdded = false;
};

LiveDevices& Live()
{
    static LiveDevices* live = new LiveDevices;
    return *live;
}

void ShutDownLiveDevices()
{
    std::set<QtSoundDevice*> live;
    {
        std::lock_guard lock(Live().mutex);
        // Taken out under the lock but shut down after it is released, so that the lock is not
        // held while ShutDown waits for the sink threads.
        live.swap(Live().devices);
        Live().routineAdded = false;  // a later application object needs it again
    }
    for (QtSoundDevice* device : live)
        device->ShutDown();
}

QAudioFormat ToQtFormat(const SoundFormat& f)
{
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(f.rate));
    format.setChannelCount(f.channels);
    // 8-bit PCM is unsigned, as in a WAVE file.
    format.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

}  // namespace

QtSoundDevice::QtSoundDevice(const QAudioDevice& device) : m_device(device)
{
    m_thread.setObjectName(QStringLiteral("zrplay sound"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    std::lock_guard lock(Live().mutex);
    Live().devices.insert(this);
    if (!Live().routineAdded) {
        qAddPostRoutine(ShutDownLiveDevices);
        Live().routineAdded = true;
    }
}

QtSoundDevice::~QtSoundDevice()
{
    {
        std::lock_guard lock(Live().mutex);
        Live().devices.erase(this);
    }
    ShutDown();
}

SoundResult QtSoundDevice::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out)
{
    out->reset();
    if (const SoundResult check = CheckSoundBufferDesc(desc); check != SoundResult::Ok)
        return check;
    const QAudioFormat format = ToQtFormat(desc.format);
    if (!m_device.isFormatSupported(format))
        return SoundResult::BadFormat;
    std::lock_guard lock(m_mutex);
    if (m_down)
        return SoundResult::Uninitialized;
    auto buffer = std::make_unique<QtSoundBuffer>(*this, desc, format);
    // Only a raw pointer for ShutDown to use: the caller owns the buffer, whose destructor calls
    // Forget.
    m_buffers.push_back(buffer.get());
    *out = std::move(buffer);
    return SoundResult::Ok;
}

bool QtSoundDevice::Post(std::function<void()> task, bool wait)
{
    std::lock_guard lock(m_mutex);
    if (m_down)
        return false;
    // A blocking queued call to the current thread would deadlock, so a task posted from the sink
    // thread runs directly.
    if (QThread::currentThread() == &m_thread) {
        task();
        return true;
    }
    return QMetaObject::invokeMethod(m_context, std::move(task),
                                     wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void QtSoundDevice::Forget(QtSoundBuffer* buffer)
{
    std::lock_guard lock(m_mutex);
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void QtSoundDevice::ShutDown()
{
    std::vector<QtSoundBuffer*> buffers;
    {
        std::lock_guard lock(m_mutex);
        if (m_down)
            return;
        // Copied because Post locks m_mutex itself; holding it through the loop would lock it
        // twice.
        buffers = m_buffers;
    }
    // This has to come before m_down is set, since Post then refuses the tasks.
    for (QtSoundBuffer* buffer : buffers)
        Post([buffer] { buffer->DropSink(); }, true);
    std::lock_guard lock(m_mutex);
    m_down = true;
    // Deleted on the thread it lives on, and before quit, while the event loop can still run the
    // call.
    QMetaObject::invokeMethod(
        m_context, [context = m_context] { delete context; }, Qt::BlockingQueuedConnection);
    m_context = nullptr;
    m_thread.quit();
    m_thread.wait();
}

}  // namespace platform::qt
