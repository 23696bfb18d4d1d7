/*
 * Positions a raw drive and moves exact byte counts to and from it. Reads and writes act at the
 * device's current position, so a caller seeks first or uses ReadDeviceAt, which does both.
 * DiskSize leaves its answer in m_sizeSeen, which lets ReadDeviceAt skip the size query for
 * offsets within it; opening and closing reset it.
 */
#include "storage/CStoReader.h"

#include "platform/Trace.h"

namespace {

constexpr int64_t kSector = platform::RawDevice::kSectorSize;
constexpr int kMaxDriveNumber = 9;

}  // namespace

bool CStoReader::OpenDevice(int number, platform::Access access)
{
    if (m_device.IsOpen() || number < 0 || number > kMaxDriveNumber)
        return false;
    m_sizeSeen = -1;
    return m_device.Open(number, access);
}

void CStoReader::CloseDevice()
{
    m_device.Close();
    m_sizeSeen = -1;
}

bool CStoReader::ReadDevice(void* buffer, int64_t n) { return m_device.IsOpen() && m_device.Read(buffer, n); }

bool CStoReader::WriteDevice(const void* buffer, int64_t n)
{
    if (!m_device.IsOpen()) {
        ZR_TRACE_AT("m_hDevice == INVALID_HANDLE_VALUE\n");
        return false;
    }
    // A raw drive takes whole sectors only; a partial write would tear the sector.
    if (m_device.Position() % kSector != 0 || n % kSector != 0) {
        ZR_TRACE_AT("WriteDevice misaligned address = %llx size = %llx\n",
                    static_cast<unsigned long long>(m_device.Position()), static_cast<unsigned long long>(n));
        return false;
    }
    if (!m_device.Write(buffer, n)) {
        ZR_TRACE_AT("WriteDevice GetLastError= %x\n", m_device.LastErrno());
        return false;
    }
    return true;
}

bool CStoReader::SetDevicePointer64(int64_t offset, int method, int64_t* result)
{
    const int64_t size = DiskSize();
    if (size < 0 || offset < 0 || offset > size)
        return false;
    if (offset % kSector != 0) {
        // Rounds down to the sector's start: 1000 becomes 1000 - 488 = 512, and the next transfer
        // begins there.
        offset -= offset % kSector;
        ZR_TRACE_AT("repair address = %llx\n", static_cast<unsigned long long>(offset));
    }
    return SetDevicePointer(offset, method, result);
}

bool CStoReader::SetDevicePointer(int64_t offset, int method, int64_t* result)
{
    int64_t target = offset;
    // Method 1 counts from the current position, 2 from the end, any other from 0; a sum that
    // overflows is refused before the device moves.
    const int64_t base = method == 1 ? m_device.Position() : method == 2 ? m_device.Size() : 0;
    if (__builtin_add_overflow(offset, base, &target) || !m_device.SetPosition(target)) {
        ZR_TRACE_AT("address = %llx error=%x\n", static_cast<unsigned long long>(offset), m_device.LastErrno());
        return false;
    }
    if (result)
        *result = m_device.Position();
    return true;
}

CStoReader::ReadResult CStoReader::ReadDeviceAt(int64_t offset, void* buffer, int64_t n)
{
    // Within the size seen last an aligned offset passes the size check as it is.
    const bool known = m_device.IsOpen() && offset >= 0 && offset % kSector == 0 && offset <= m_sizeSeen;
    // After opening, m_sizeSeen is -1, so no offset counts as known and the first call takes the
    // checked path.
    if (known ? !m_device.SetPosition(offset) : !SetDevicePointer64(offset))
        return ReadResult::kSeekFailed;
    if (ReadDevice(buffer, n))
        return ReadResult::kDone;
    // The skipped check is made up for here, as the size seen may be stale: with 4096 seen and
    // 2048 now, offset 3072 gives kSeekFailed.
    if (known) {
        const int64_t size = DiskSize();
        if (size < 0 || offset > size)
            return ReadResult::kSeekFailed;
    }
    return ReadResult::kReadFailed;
}
