/*
 * Carries one export file's state from recording to recording and guards the buffers that pending
 * writes still point into. Begin and then Next reset the counts, while SoundSecond and KeptCopy
 * lend memory from the turn being gathered. FlushWrites frees both turns, WriteBehind only the
 * older one.
 */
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
    // A first recording is taken whatever its length. With 60000 frames present, 5000 more fit,
    // but 6000 would pass 65535.
    return rate == soundRate && (frames == 0 || frames + recordingFrames <= kMaxFrames);
}

std::string AviExportFile::FileName() const { return base + "-" + std::to_string(number) + ".avi"; }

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
    for (Kept& k : m_kept) {  // the file's close wrote everything
        k.soundUsed = 0;
        k.copyKept = false;
    }
}

void AviExportFile::Begin(const std::string& path)
{
    // Next raises this to 0, so the first name ends in "-0.avi".
    number = -1;
    Next();
    base = path;
}

uint8_t* AviExportFile::SoundSecond()
{
    Kept& k = m_kept[m_gathering];
    // A successful flush sets soundUsed to 0, so the 17th second reuses the first slot.
    if (k.soundUsed == kSoundSeconds && !FlushWrites())
        return nullptr;
    if (!k.sound)
        k.sound = std::make_unique<uint8_t[]>(kSoundSeconds * kSecondBytes);
    return k.sound.get() + kSecondBytes * size_t(k.soundUsed++);
}

uint8_t* AviExportFile::KeptCopy(const uint8_t* data, uint32_t size)
{
    Kept& k = m_kept[m_gathering];
    // Each turn holds one copy; assigning over it earlier would change or move bytes a pending
    // write refers to.
    if (k.copyKept && !FlushWrites())
        return nullptr;
    k.copy.assign(data, data + size);
    k.copyKept = true;
    return k.copy.data();
}

bool AviExportFile::FlushWrites()
{
    for (Kept& k : m_kept) {
        k.soundUsed = 0;
        k.copyKept = false;
    }
    return writer.FlushWrites();
}

bool AviExportFile::WriteBehind()
{
    // The hand-over returns once the writes before, which used the other turn's buffers, are written.
    if (!writer.WriteBehind())
        return false;
    // Switches only after success, when the other turn's buffers are no longer referred to.
    m_gathering ^= 1;
    m_kept[m_gathering].soundUsed = 0;
    m_kept[m_gathering].copyKept = false;
    return true;
}
