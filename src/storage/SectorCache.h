#pragma once
// One card sector kept in memory, tagged with its absolute card offset.
#include <cstdint>
#include <cstring>

class SectorCache {
public:
    static constexpr int64_t kSize = 512;

    // Whether the sector at card byte `offset` is held.
    bool Holds(int64_t offset) const { return m_sector >= 0 && m_sector == offset; }
    // Whether the held sector lies in [begin, end).
    bool Within(int64_t begin, int64_t end) const { return m_sector >= begin && m_sector < end; }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    // Records that Data() now holds the sector at `offset`, read whole.
    void Tag(int64_t offset) { m_sector = offset; }
    void Clear() { m_sector = -1; }

private:
    uint8_t m_data[kSize] = {};
    int64_t m_sector = -1;
};
