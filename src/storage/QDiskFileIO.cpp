/*
 * Lets callers read and write a card file at arbitrary byte offsets, although the device is moved
 * and written in whole sectors. A byte position in the file becomes a card address by adding
 * m_start; ReadSpan and WriteSpan then widen the request to sector boundaries before it reaches
 * SeekDevice, ReadDevice and WriteDevice. One cached sector serves repeated small reads and is
 * dropped whenever the device, the file or the sector's content changes. Opening by name goes
 * through theQDiskSystem, which calls back into OpenDevice, SetFile and SetListed.
 */
#include "storage/QDiskFileIO.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/Trace.h"
#include "storage/QDiskSystem.h"

namespace {

constexpr int64_t kSector = SectorCache::kSize;
constexpr int kMaxDriveNumber = 9;
constexpr int64_t kMaxPosition = int64_t(1) << 48;  // 256 TiB, beyond any card
constexpr int64_t kMaxTransfer = int64_t(1) << 48;

int64_t RoundUpToSector(int64_t n) { return (n + kSector - 1) / kSector * kSector; }

}  // namespace

QDiskFileIO::~QDiskFileIO()
{
    // A destroyed file must not stay behind as a dangling entry of the open-file list.
    if (m_listed)
        theQDiskSystem.ReleaseIO(this);
    m_device.Close();
}

bool QDiskFileIO::Open(const char* name, const char* mode)
{
    if (!mode || (mode[0] != 'r' && mode[0] != 'w') || !name)
        return false;
    // Closing first takes the old entry out of the open-file list and frees the handle, because
    // OpenDevice refuses an object that is already open. A bad mode or null name has returned
    // before this, so it leaves the current file open.
    if (IsOpen())
        Close();
    m_cache.Clear();
    return theQDiskSystem.OpenByName(name, *this, mode[0]) == 0;
}

int64_t QDiskFileIO::Read(void* buffer, int64_t n)
{
    int64_t end = 0;
    // The extra kSector in the overflow test leaves room for rounding the end of the request up to
    // a sector boundary.
    if (!IsOpen() || n <= 0 || n > kMaxTransfer || __builtin_add_overflow(m_start + m_position, n + kSector, &end))
        return 0;
    const int64_t absolute = m_start + m_position;
    const int64_t o = absolute % kSector;
    const int64_t aligned = absolute - o;
    // At card byte 600, 100 bytes give o = 88, aligned = 512 and span = 512, one sector that goes
    // through the cache. At byte 1000 they give o = 488 and span = 1024, so two sectors are read
    // into a temporary buffer.
    const int64_t span = RoundUpToSector(o + n);
    if (m_cache.Holds(aligned) && o + n <= kSector) {
        std::memcpy(buffer, m_cache.Data() + o, static_cast<size_t>(n));
    } else if (o == 0 && n == span) {
        // An aligned request for whole sectors goes straight into the caller's buffer and leaves
        // the cache alone.
        if (!ReadSpan(aligned, buffer, n))
            return 0;
    } else if (span == kSector) {
        // Read aside first: a failed read keeps the cached sector as it was.
        uint8_t sector[kSector];
        if (!ReadSpan(aligned, sector, kSector))
            return 0;
        std::memcpy(m_cache.Data(), sector, sizeof sector);
        m_cache.Tag(aligned);
        std::memcpy(buffer, m_cache.Data() + o, static_cast<size_t>(n));
    } else {
        std::unique_ptr<uint8_t[]> temp(new (std::nothrow) uint8_t[static_cast<size_t>(span)]);
        if (!temp || !ReadSpan(aligned, temp.get(), span))
            return 0;
        std::memcpy(buffer, temp.get() + o, static_cast<size_t>(n));
    }
    // Reached only when the bytes were delivered, so a failed read can be repeated from the same
    // position.
    m_position += n;
    return n;
}

bool QDiskFileIO::ReadSpan(int64_t aligned, void* target, int64_t length)
{
    return SeekDevice(aligned) && ReadDevice(target, length);
}

int64_t QDiskFileIO::Write(const void* buffer, int64_t n)
{
    // Testing n against the size first keeps the subtraction from going negative; comparing the
    // position with the difference avoids adding to it. A write can therefore never make the file
    // longer.
    if (!IsOpen() || n < 0 || n > int64_t(m_size) || m_position > int64_t(m_size) - n)
        return -1;
    if (n == 0)
        return 0;
    const int64_t written = WriteSpan(m_start + m_position, buffer, n);
    if (written == n)
        m_position += n;
    return written;
}

// Whole sectors are written; a sector the bytes cover only in part is read first.
int64_t QDiskFileIO::WriteSpan(int64_t absolute, const void* buffer, int64_t n)
{
    const int64_t o = absolute % kSector;
    const int64_t aligned = absolute - o;
    const int64_t span = RoundUpToSector(o + n);
    std::unique_ptr<uint8_t[]> temp(new (std::nothrow) uint8_t[static_cast<size_t>(span)]);
    if (!temp)
        return -1;
    // With o != 0 the bytes before the new data belong to the first sector and must be kept.
    if (o != 0 && !ReadSpan(aligned, temp.get(), kSector))
        return -1;
    const int64_t lastSector = span - kSector;
    // The tail sector is read only if the data ends inside it and the read above has not loaded it
    // already. For byte 1000 and n = 100, lastSector is 512 and both sectors are read; for byte
    // 600 the single sector was loaded above.
    if ((o + n) % kSector != 0 && (lastSector > 0 || o == 0) &&
        !ReadSpan(aligned + lastSector, temp.get() + lastSector, kSector))
        return -1;
    // Must follow both reads, which would otherwise overwrite the new bytes.
    std::memcpy(temp.get() + o, buffer, static_cast<size_t>(n));
    // The cached copy of a rewritten sector is stale from here on, whatever follows.
    if (m_cache.Within(aligned, aligned + span))
        m_cache.Clear();
    if (!SeekDevice(aligned) || !WriteDevice(temp.get(), span))
        return -1;
    return n;
}

int64_t QDiskFileIO::Seek(int64_t offset, int whence)
{
    if (!IsOpen())
        return -1;
    if (whence == kFromEnd)
        return m_size;
    int64_t target = offset;
    if (whence == kFromCurrent && __builtin_add_overflow(m_position, offset, &target))
        return -1;
    // Far enough that start + position + any read stays inside 64 bits.
    if (target < 0 || target > kMaxPosition)
        return -1;
    m_position = target;
    return target;
}

int64_t QDiskFileIO::Tell(int what)
{
    if (!IsOpen())
        return -1;
    return what == kSize ? int64_t(m_size) : m_position;
}

int QDiskFileIO::Close()
{
    if (!IsOpen())
        return 0;
    CloseDevice();
    if (m_listed)
        theQDiskSystem.ReleaseIO(this);
    return 0;
}

bool QDiskFileIO::OpenDevice(int number, platform::Access access)
{
    if (IsOpen()) {
        ZR_TRACE_AT("QDiskFileIO::OpenDevice - already open\n");
        return false;
    }
    // The cache is tagged by address alone, so a sector from the previous drive would pass for one
    // of the new drive.
    m_cache.Clear();
    if (number < 0 || number > kMaxDriveNumber || !m_device.Open(number, access)) {
        ZR_TRACE_AT("QDiskFileIO::OpenDevice - CreateFile GetLastError= %x\n", m_device.LastErrno());
        return false;
    }
    return true;
}

bool QDiskFileIO::ReadDevice(void* buffer, int64_t n)
{
    if (!IsOpen())
        return false;
    if (!m_device.Read(buffer, n)) {
        ZR_TRACE_AT("QDiskFileIO::ReadDevice - ReadFile GetLastError= %x\n", m_device.LastErrno());
        return false;
    }
    return true;
}

bool QDiskFileIO::WriteDevice(const void* buffer, int64_t n)
{
    if (!IsOpen()) {
        ZR_TRACE_AT("QDiskFileIO::WriteDevice - m_hDevice == INVALID_HANDLE_VALUE\n");
        return false;
    }
    // The alignment tests come first, so a misaligned transfer is refused before the device is
    // touched.
    if (m_device.Position() % kSector != 0 || n % kSector != 0 || !m_device.Write(buffer, n)) {
        ZR_TRACE_AT("QDiskFileIO::WriteDevice - WriteDevice GetLastError= %x\n", m_device.LastErrno());
        return false;
    }
    return true;
}

bool QDiskFileIO::SeekDevice(int64_t offset, int method, int64_t* result)
{
    // An offset of 1000 becomes 512; the remainder is dropped and the call goes on.
    if (offset % kSector != 0) {
        offset -= offset % kSector;
        ZR_TRACE_AT("QDiskFileIO::WriteDevice - repair address = %llx\n", static_cast<unsigned long long>(offset));
    }
    int64_t target = offset;
    if ((method == 1 && __builtin_add_overflow(offset, m_device.Position(), &target)) ||
        !m_device.SetPosition(target)) {
        ZR_TRACE_AT("QDiskFileIO::WriteDevice - address = %llx error=%x\n", static_cast<unsigned long long>(offset),
                    m_device.LastErrno());
        return false;
    }
    if (result)
        *result = m_device.Position();
    return true;
}

// Takes no lock and leaves m_listed alone, which lets QDiskSystem::CloseAll call it while holding
// the open-file mutex.
void QDiskFileIO::CloseDevice()
{
    m_device.Close();
    m_cache.Clear();
}

void QDiskFileIO::SetFile(int64_t start, uint32_t size)
{
    m_start = start;
    m_size = size;
    m_position = 0;
    m_cache.Clear();
}
