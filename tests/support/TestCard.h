#pragma once
// A card image written by zrcam in a private temporary folder, named in
// ZRPLAY_DRIVES and, when asked for and possible (root, losetup), attached to a
// loop device so that the tests run on a real block device.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CardImageWriter.h"
#include "platform/DriveTable.h"
#include "storage/ZrfsCardLayout.h"

namespace testsupport {

enum class CardBackend { kImageFile, kLoopDevice };
const char* BackendName(CardBackend backend);

// Names `device` alone in ZRPLAY_DRIVES and scans the drives again; its entry in
// the drive table, or none.
std::optional<platform::DriveEntry> NameDrive(const std::string& device);

class TestCard {
public:
    explicit TestCard(const zrcam::CardImageOptions& options = {}, CardBackend backend = CardBackend::kImageFile);
    ~TestCard();
    TestCard(const TestCard&) = delete;
    TestCard& operator=(const TestCard&) = delete;

    // False when the backend could not be had (no loop device); the reason is in Why().
    bool Ready() const { return m_ready; }
    const std::string& Why() const { return m_why; }
    // The drive as the drive table lists it.
    char Letter() const { return m_letter; }
    int Number() const { return m_number; }
    const std::string& DevicePath() const { return m_device; }
    const std::string& ImagePath() const { return m_image; }
    const zrfs::ZrfsVolume& Volume() const { return m_volume; }

    // Writes or reads card bytes through the device the tests use.
    void Patch(int64_t offset, const void* data, size_t n);
    void PatchByte(int64_t offset, uint8_t value) { Patch(offset, &value, 1); }
    std::vector<uint8_t> Bytes(int64_t offset, size_t n);
    // Takes the drive away: the image file is deleted (the loop device detached).
    void Remove();

private:
    bool AttachLoop();
    void Detach();

    std::string m_dir;
    std::string m_image;
    std::string m_device;
    std::string m_loop;
    zrfs::ZrfsVolume m_volume{};
    char m_letter = 0;
    int m_number = -1;
    bool m_ready = false;
    std::string m_why;
};

}  // namespace testsupport
