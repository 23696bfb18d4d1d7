#pragma once
// The card handle of one card-changing job: opened for writing when the job
// starts, closed when it ends. Every write must fall inside the window the job
// set for the recording (or table sector) in hand, so that a damaged length can
// never make it write over another recording.
#include <cstdint>
#include <string>

#include "platform/RawDevice.h"
#include "storage/CSourceOwner.h"
#include "storage/FileEntry.h"

class CardJobVolume {
public:
    // Opens `path` when it is set, otherwise drive `number`; false when neither opens,
    // and false when both are given and the table's drive `number` is not `path`'s device.
    bool Open(const std::string& path, int number);
    // Opens the card of `owner`'s source address (or `path` when it is set).
    bool OpenCard(const std::string& path, const CSourceOwner* owner);
    void Close()
    {
        m_device.Close();
        m_lo = m_hi = 0;
    }
    bool IsOpen() const { return m_device.IsOpen(); }
    int64_t Size() { return m_device.Size(); }

    // Writes from now on must lie in [lo, hi).
    void Allow(int64_t lo, int64_t hi)
    {
        m_lo = lo;
        m_hi = hi;
    }
    // True only when exactly n bytes were read at `position`.
    bool ReadAt(int64_t position, void* out, int64_t n);
    // True only when exactly n bytes were written at the sector-aligned `position`
    // inside the allowed window; anything else writes nothing.
    bool WriteAt(int64_t position, const void* data, int64_t n);

    // True when every write so far is on the card itself; a job calls it after
    // its last write and fails when it answers false.
    bool Flush();

    // Card byte of the slot of `entry`, whose file table starts at card byte `dataStart`;
    // -1 unless its first cluster is a slot's first cluster and the slot lies on the card.
    int64_t SlotOf(int64_t dataStart, const FileEntry& entry);

private:
    platform::RawDevice m_device;
    int64_t m_lo = 0;
    int64_t m_hi = 0;
};
