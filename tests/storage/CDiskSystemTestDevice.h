/*
 * Setting up an ObservedDevices replaces the device opener, so each later open returns a Device
 * wrapped around the real file device. Calls go through to the inner device, while writes and
 * syncs are also recorded in one Log shared by the wrappers and the observer. Create it before the
 * code under test opens its device.
 */
#pragma once
// Watches every raw device opened while it lives: counts the writes, notes
// whether a sync came after the last of them, and can make the syncs fail as a
// card that refused its cached writes would.
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "platform/RawDevice.h"

namespace disktest {

class ObservedDevices {
public:
    ObservedDevices()
    {
        // The lambda holds its own reference to the log, so a device still open after the observer
        // is gone can keep recording. A failed open stays null, with err as the inner opener left
        // it.
        platform::SetDeviceOpener([log = m_log](const std::string& path, platform::Access access, int& err) {
            std::unique_ptr<platform::BlockDevice> inner = platform::OpenFileBlockDevice(path, access, err);
            return inner ? std::unique_ptr<platform::BlockDevice>(new Device(std::move(inner), log)) : nullptr;
        });
    }
    ~ObservedDevices() { platform::SetDeviceOpener(nullptr); }
    // A copy's destructor would clear the opener while the first observer still needs it.
    ObservedDevices(const ObservedDevices&) = delete;
    ObservedDevices& operator=(const ObservedDevices&) = delete;

    int Writes() const
    {
        const std::lock_guard lock(m_log->mutex);
        return m_log->writes;
    }
    int Syncs() const
    {
        const std::lock_guard lock(m_log->mutex);
        return m_log->syncs;
    }
    // Whether a sync that succeeded came after the last write (also when nothing was written).
    bool WritesSynced() const
    {
        const std::lock_guard lock(m_log->mutex);
        return m_log->synced;
    }
    // The flag sits in the shared log, so it also affects devices that are already open.
    void FailSyncs(bool fail)
    {
        const std::lock_guard lock(m_log->mutex);
        m_log->failSyncs = fail;
    }

private:
    struct Log {
        std::mutex mutex;
        int writes = 0;
        int syncs = 0;
        bool synced = true;
        bool failSyncs = false;
    };

    class Device final : public platform::BlockDevice {
    public:
        Device(std::unique_ptr<platform::BlockDevice> inner, std::shared_ptr<Log> log)
            : m_inner(std::move(inner)), m_log(std::move(log))
        {
        }
        int64_t ReadAt(void* b, int64_t n, int64_t p) override { return m_inner->ReadAt(b, n, p); }
        int64_t WriteAt(const void* b, int64_t n, int64_t p) override
        {
            {
                // Recorded before the transfer, so a write that fails counts too. The lock is
                // dropped before the inner write.
                const std::lock_guard lock(m_log->mutex);
                ++m_log->writes;
                m_log->synced = false;
            }
            return m_inner->WriteAt(b, n, p);
        }
        int64_t Size() override { return m_inner->Size(); }
        int64_t SectorSize() override { return m_inner->SectorSize(); }
        int PrepareForWrite() override { return m_inner->PrepareForWrite(); }
        int Sync() override
        {
            const std::lock_guard lock(m_log->mutex);
            ++m_log->syncs;
            // An injected failure counts as a sync but never reaches the inner device, and synced
            // keeps its value.
            if (m_log->failSyncs)
                return -EIO;
            const int synced = m_inner->Sync();
            // A failed sync does not undo an earlier good one: after write, good sync, failed
            // sync, this is still true until the next write clears it.
            m_log->synced = m_log->synced || synced == 0;
            return synced;
        }

    private:
        std::unique_ptr<platform::BlockDevice> m_inner;
        std::shared_ptr<Log> m_log;
    };

    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

}  // namespace disktest
