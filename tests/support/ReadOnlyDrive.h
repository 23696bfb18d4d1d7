#pragma once
// A card image named in the drive table as a drive that refuses every write: a
// loop device attached read-only (needs root), or the image file itself made
// read-only. Root's access ignores file modes, so for the image file a test run as
// root drops its effective user to an unprivileged one while the drive exists.
// Make it after everything is written to the image, and let it go before the
// image's folder is removed.
#include <sys/types.h>

#include <string>

namespace testsupport {

enum class ReadOnlyKind { kLoopDevice, kImageFile };
const char* ReadOnlyKindName(ReadOnlyKind kind);

class ReadOnlyDrive {
public:
    ReadOnlyDrive(const std::string& image, ReadOnlyKind kind);
    ~ReadOnlyDrive();
    ReadOnlyDrive(const ReadOnlyDrive&) = delete;
    ReadOnlyDrive& operator=(const ReadOnlyDrive&) = delete;

    // False when the drive could not be had; the reason is in Why().
    bool Ready() const { return m_ready; }
    const std::string& Why() const { return m_why; }
    char Letter() const { return m_letter; }
    int Number() const { return m_number; }
    // The drive as the main window passes it ("X:").
    std::string Drive() const { return std::string(1, m_letter) + ":"; }
    const std::string& DevicePath() const { return m_device; }

private:
    bool MakeImageReadOnly();

    std::string m_image;
    std::string m_device;
    std::string m_loop;
    std::string m_drivesBefore;
    bool m_hadDrives = false;
    mode_t m_imageMode = 0;
    mode_t m_dirMode = 0;
    bool m_modesChanged = false;
    bool m_userDropped = false;
    char m_letter = 0;
    int m_number = -1;
    bool m_ready = false;
    std::string m_why;
};

}  // namespace testsupport
