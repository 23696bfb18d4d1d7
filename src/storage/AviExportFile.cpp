#include "storage/AviExportFile.h"

#include <cstring>

ZRAviHeader AviExportFile::RecordInfo() const
{
    static_assert(sizeof(ZRAviHeader) == 4 + 28 + 4, "tag, the entry's first 28 bytes, the frames");
    ZRAviHeader info{};
    std::memcpy(info.tag, "0400", 4);
    auto* bytes = reinterpret_cast<uint8_t*>(&info);
    std::memcpy(bytes + 4, &firstEntry, 28);
    bytes[4 + 12] = 0;  // the table position means nothing outside the card
    info.totalFrames = frames;
    return info;
}

bool AviExportFile::Takes(int32_t rate, uint64_t recordingFrames) const
{
    return rate == soundRate && (frames == 0 || frames + recordingFrames <= kMaxFrames);
}

std::string AviExportFile::FileName() const
{
    return base + "-" + std::to_string(number) + ".avi";
}

void AviExportFile::Next()
{
    ++number;
    reencode = false;
    cropLeft = 0;
    open = false;
    name.clear();
    soundRate = kCardSoundRate;
    recordings = 0;
    frames = 0;
    firstEntry = {};
    std::memset(gains, 0, sizeof gains);
    iqHeader = {};
    gps.clear();
    gsensor.clear();
    iq.clear();
    m_soundUsed = 0;  // the file's close sent every write
    m_copyKept = false;
}

void AviExportFile::Begin(const std::string& path)
{
    number = -1;
    Next();
    base = path;
}

uint8_t* AviExportFile::SoundSecond()
{
    if (m_soundUsed == kSoundSeconds && !FlushWrites())
        return nullptr;
    if (!m_sound)
        m_sound = std::make_unique<uint8_t[]>(kSoundSeconds * kSecondBytes);
    return m_sound.get() + kSecondBytes * size_t(m_soundUsed++);
}

uint8_t* AviExportFile::KeptCopy(const uint8_t* data, uint32_t size)
{
    if (m_copyKept && !FlushWrites())
        return nullptr;
    m_copy.assign(data, data + size);
    m_copyKept = true;
    return m_copy.data();
}

bool AviExportFile::FlushWrites()
{
    m_soundUsed = 0;
    m_copyKept = false;
    return writer.FlushWrites();
}
