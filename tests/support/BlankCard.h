#pragma once
// A blank sparse card image of a given size in a private temporary folder, named
// in ZRPLAY_DRIVES and, when asked for and possible, attached to a loop device.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestCard.h"

namespace testsupport {

class BlankCard {
public:
    explicit BlankCard(uint64_t bytes, CardBackend backend = CardBackend::kImageFile);
    ~BlankCard();
    BlankCard(const BlankCard&) = delete;
    BlankCard& operator=(const BlankCard&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Why() const { return m_why; }
    // The drive text as the toolbox passes it ("X:\").
    const char* Drive() const { return m_drive; }
    char Letter() const { return m_drive[0]; }
    uint64_t Sectors() const { return m_bytes / 512; }
    const std::string& ImagePath() const { return m_image; }
    const std::string& DevicePath() const { return m_device; }
    const std::string& Dir() const { return m_dir; }

    std::vector<uint8_t> Bytes(int64_t offset, size_t n) const;
    void Patch(int64_t offset, const void* data, size_t n);
    // Disk blocks the image file has allocated (0 while nothing was written).
    int64_t AllocatedBlocks() const;

private:
    std::string m_dir;
    std::string m_image;
    std::string m_device;
    std::string m_loop;
    uint64_t m_bytes;
    char m_drive[4] = {0, ':', '\\', 0};
    bool m_ready = false;
    std::string m_why;
};

// A file of `bytes` pseudo-random bytes (seeded by its size) in `dir`; its path.
std::string WriteProgramFile(const std::string& dir, const std::string& name, size_t bytes);
// A sparse file of `bytes` with marks at its start and its end; its path.
std::string WriteSparseFile(const std::string& dir, const std::string& name, size_t bytes);
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Runs `command` (built only from paths we made) with its errors in `output`;
// whether it exited with 0.
bool Succeeds(const std::string& command, std::string& output);

}  // namespace testsupport
