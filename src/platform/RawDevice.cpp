#include "platform/RawDevice.h"

#include <cerrno>
#include <mutex>

#include "platform/DriveTable.h"

namespace platform {

namespace {

struct OpenerSlot {
    std::mutex mutex;
    DeviceOpener opener;
};

// Never destroyed: devices may still be opened by threads that outlive static destruction.
OpenerSlot& Slot()
{
    static OpenerSlot* slot = new OpenerSlot;
    return *slot;
}

std::unique_ptr<BlockDevice> OpenThroughSlot(const std::string& path, Access access, int& err)
{
    DeviceOpener opener;
    {
        std::lock_guard lock(Slot().mutex);
        opener = Slot().opener;
    }
    return opener ? opener(path, access, err) : OpenFileBlockDevice(path, access, err);
}

}  // namespace

void SetDeviceOpener(DeviceOpener opener)
{
    std::lock_guard lock(Slot().mutex);
    Slot().opener = std::move(opener);
}

bool RawDevice::Open(int number, Access access)
{
    const std::optional<DriveEntry> drive = CurrentDrives().ByNumber(number);
    if (!drive) {
        Close();
        return Fail(ENODEV);
    }
    return OpenPath(drive->path, access);
}

bool RawDevice::OpenPath(const std::string& path, Access access)
{
    Close();
    int err = 0;
    std::unique_ptr<BlockDevice> device = OpenThroughSlot(path, access, err);
    if (!device)
        return Fail(err ? err : ENODEV);
    const int64_t sector = device->SectorSize();
    if (sector < 0)
        return Fail(static_cast<int>(-sector));
    if (sector != kSectorSize) {
        m_error = DeviceError::kBadSectorSize;
        m_errno = EINVAL;
        return false;
    }
    m_device = std::move(device);
    m_sizeSeen = -1;
    m_access = access;
    m_position = 0;
    m_error = DeviceError::kNone;
    m_errno = 0;
    return true;
}

void RawDevice::Close()
{
    m_device.reset();
    m_position = 0;
    m_sizeSeen = -1;
}

bool RawDevice::Read(void* buffer, int64_t n)
{
    return Transfer(n, false, [&] { return m_device->ReadAt(buffer, n, m_position); });
}

bool RawDevice::Write(const void* buffer, int64_t n)
{
    return Transfer(n, true, [&] { return m_device->WriteAt(buffer, n, m_position); });
}

bool RawDevice::Transfer(int64_t n, bool write, const std::function<int64_t()>& move)
{
    if (!m_device)
        return Fail(EBADF);
    int64_t end = 0;
    if (n < 0 || __builtin_add_overflow(m_position, n, &end))
        return Fail(EINVAL);
    if (write && m_access != Access::kReadWrite)
        return Fail(EBADF);
    // An image file would grow under a write past its end, and a card has no
    // such bytes: refuse before anything moves. A read asks the size again
    // only beyond the size seen last (an image may have grown; one that shrank
    // fails in the read itself); a write asks every time, since a write past a
    // shrunk image's end would grow it.
    if (write || end > m_sizeSeen) {
        m_sizeSeen = m_device->Size();
        if (m_sizeSeen < 0) {
            const int err = static_cast<int>(-m_sizeSeen);
            m_sizeSeen = -1;
            return Fail(err);
        }
        if (end > m_sizeSeen)
            return Fail(EINVAL);
    }
    if (write) {
        if (const int prepared = m_device->PrepareForWrite(); prepared < 0)
            return Fail(-prepared);
    }
    const int64_t moved = move();
    if (moved < 0)
        return Fail(static_cast<int>(-moved));
    if (moved != n)
        return Fail(EIO);
    m_position += n;
    return true;
}

bool RawDevice::Flush()
{
    if (!m_device)
        return Fail(EBADF);
    if (const int synced = m_device->Sync(); synced < 0)
        return Fail(-synced);
    return true;
}

bool RawDevice::SetPosition(int64_t position)
{
    if (!m_device)
        return Fail(EBADF);
    if (position < 0)
        return Fail(EINVAL);
    m_position = position;
    return true;
}

int64_t RawDevice::Size()
{
    if (!m_device) {
        Fail(EBADF);
        return -1;
    }
    const int64_t size = m_device->Size();
    if (size < 0) {
        Fail(static_cast<int>(-size));
        return -1;
    }
    return size;
}

bool RawDevice::Fail(int err)
{
    m_errno = err;
    m_error = DeviceErrorFromErrno(err);
    return false;
}

}  // namespace platform
