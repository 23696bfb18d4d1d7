// The side data of the playing file (GPS track, G-sensor samples, recording
// info) and the side-data reads of other listed recordings.
#include <cstring>

#include "platform/OwnerMessages.h"
#include "platform/OwnerSink.h"
#include "platform/Trace.h"
#include "platform/VirtualMemory.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"

namespace {

// The GPS values of the recording behind `side`, in file order.
std::vector<_GpsValEntry> ReadGpsEntries(ZRAVICodecInstance& side)
{
    uint32_t size = 0;
    GpsRecord* records = side.ReadGpsData(&size);
    if (!records)
        return {};
    // Division drops an incomplete record at the end. The values are converted before the codec's
    // buffer is given back.
    std::vector<_GpsValEntry> entries = ConvertGpsRecords(records, size / sizeof(GpsRecord));
    side.FreeData(records);
    return entries;
}

// The GPS values of the recording at `path`, read through a codec of its own;
// false when it does not open.
template <class Codec>
bool ReadGpsOf(const std::string& path, std::vector<_GpsValEntry>& out)
{
    // A codec of its own leaves the playing file and the shared info reader undisturbed. Values
    // are appended to `out`, so calls in sequence join several recordings.
    auto codec = std::make_unique<Codec>();
    if (codec->AVIDec::Open(path.c_str(), 1) != 0)
        return false;
    std::vector<_GpsValEntry> entries = ReadGpsEntries(*codec);
    out.insert(out.end(), entries.begin(), entries.end());
    codec->AVIDec::Close();
    return true;
}

}  // namespace

// ---- the playing file

void MediaPlayCtrl::LoadGpsTrack()
{
    // Cleared before anything can return, so a file without GPS data does not show the previous
    // file's track.
    m_gps.Clear();
    if (!m_host || !m_side)
        return;
    m_gps.Assign(ReadGpsEntries(*m_side));
}

// Answers −1 only when the block for the scaled samples cannot be had; a file without samples is a
// normal 0, and the owner is still sent a header, with size 0.
int MediaPlayCtrl::LoadGSensor()
{
    if (!m_host)
        return 0;
    ReleaseGSensor();
    m_gsHeader = {};
    uint32_t size = 0;
    GSensorHeader read{};
    GSensorSample* samples = m_side ? m_side->ReadGSensorData(&size, &read) : nullptr;
    // A buffer can come back with size 0 and still has to be freed.
    if (!samples || size == 0) {
        if (samples)
            m_side->FreeData(samples);
        PostGSensorInfo();
        return 0;
    }
    m_gsHeader = read;
    // The byte count actually read replaces whatever size the header came with.
    m_gsHeader.size = size;
    m_gsSamples = platform::VirtualCommit(size);
    if (!m_gsSamples) {
        // No block follows: the header must not announce one.
        m_gsHeader.size = 0;
        m_side->FreeData(samples);
        PostGSensorInfo();
        return -1;
    }
    m_gsBytes = size;
    const uint8_t gains[3] = {read.gainX, read.gainY, read.gainZ};
    auto* scaled = static_cast<GSensorSample*>(m_gsSamples);
    // With a gain of 10 the factor is 1.5: an axis value of 200 becomes 300, while 800 would be
    // 1200 and is limited to 1024.
    for (uint32_t i = 0; i < size / sizeof(GSensorSample); ++i)
        scaled[i] = ScaleGSensorSample(samples[i], gains);
    m_side->FreeData(samples);
    // The header goes out before the samples, so the owner knows their size when they arrive. The
    // samples are sent as a copy, so the block can be released while the message is still waiting.
    PostGSensorInfo();
    const auto* bytes = static_cast<const uint8_t*>(m_gsSamples);
    Post(WM_GSENSOR_DATA, intptr_t(size), std::vector<uint8_t>(bytes, bytes + size));
    return 0;
}

void MediaPlayCtrl::PostGSensorInfo() { Post(WM_GSENSOR_INFO, 0, platform::OwnerEvent::Copy(&m_gsHeader)); }

// Resetting the pointer makes a second call harmless; both LoadGSensor and the destructor rely on
// this.
void MediaPlayCtrl::ReleaseGSensor()
{
    if (m_gsSamples)
        platform::VirtualRelease(m_gsSamples, m_gsBytes);
    m_gsSamples = nullptr;
    m_gsBytes = 0;
}

void MediaPlayCtrl::LoadRecordInfo()
{
    // Without a full header the start time stays 0, and frame times then count from zero.
    m_recordInfo.reset();
    m_startTime = 0;
    uint32_t size = 0;
    ZRAviHeader* info = m_side ? m_side->ReadRecordInfo(&size) : nullptr;
    if (!info)
        return;
    if (size == sizeof(ZRAviHeader)) {
        m_recordInfo = std::make_unique<ZRAviHeader>(*info);
        m_startTime = ZrTimeToTime(info->time);
    }
    m_side->FreeData(info);
}

// ---- other recordings of the list

MediaDecoderInstance* MediaPlayCtrl::InfoReader()
{
    if (m_sourceType == kSourceCard)
        return m_codecs.card[2].get();
    return m_codecs.disk[2].get();
}

// The same codec object as InfoReader gives, seen through its side-data interface.
ZRAVICodecInstance* MediaPlayCtrl::InfoSide()
{
    if (m_sourceType == kSourceCard)
        return m_codecs.card[2].get();
    return m_codecs.disk[2].get();
}

// A thread that already holds the reader passes straight through, since locking the mutex again
// would block it. Holds are not counted: one release ends them all.
void MediaPlayCtrl::TakeInfoReader()
{
    if (m_infoOwner.load() == std::this_thread::get_id())
        return;
    m_infoLock.lock();
    m_infoOwner = std::this_thread::get_id();
}

void MediaPlayCtrl::ReleaseInfoReader()
{
    if (m_infoOwner.load() != std::this_thread::get_id())
        return;
    // The owner is cleared while the mutex is still held. Done after the unlock, it could wipe out
    // the id of the thread that took the reader next.
    m_infoOwner = std::thread::id{};
    m_infoLock.unlock();
}

bool MediaPlayCtrl::PathAt(int32_t i, std::string& path)
{
    std::lock_guard lock(m_listLock);
    if (i < 0 || size_t(i) >= m_files.size())
        return false;
    // Copied under the lock, because the list may change as soon as it is released.
    path = m_files[size_t(i)].path;
    return true;
}

ZRAVICodecInstance* MediaPlayCtrl::OpenSideData(int32_t i)
{
    std::string path;
    if (!PathAt(i, path))
        return nullptr;
    TakeInfoReader();
    MediaDecoderInstance* reader = InfoReader();
    if (!reader) {
        ReleaseInfoReader();
        return nullptr;
    }
    // The same thread may have opened another entry without closing it, so the reader is closed
    // first.
    reader->Close();
    if (reader->Open(path.c_str(), 1) != 0) {
        ReleaseInfoReader();
        return nullptr;
    }
    return InfoSide();
}

void MediaPlayCtrl::CloseSideData(ZRAVICodecInstance* side)
{
    // Only the thread that opened the reader may close it: another one's
    // reads may be under way.
    if (!side || m_infoOwner.load() != std::this_thread::get_id())
        return;
    // Both source types are checked, so a reader opened before a change of source is still closed
    // properly. Any other pointer leaves the lock as it is.
    if (side == static_cast<ZRAVICodecInstance*>(m_codecs.disk[2].get()))
        m_codecs.disk[2]->AVIDec::Close();
    else if (side == static_cast<ZRAVICodecInstance*>(m_codecs.card[2].get()))
        m_codecs.card[2]->AVIDec::Close();
    else
        return;
    ReleaseInfoReader();
}

// Entries that are missing or do not open are traced and skipped, and the rest still follow in
// order. The source type is read once, so one call uses one kind of codec throughout.
std::vector<_GpsValEntry> MediaPlayCtrl::GetGroupGps(int32_t first, int32_t count)
{
    std::vector<_GpsValEntry> out;
    if (!m_host)
        return out;
    const bool card = m_sourceType == kSourceCard;
    for (int32_t i = 0; i < count; ++i) {
        std::string path;
        const bool read =
            PathAt(first + i, path) && (card ? ReadGpsOf<ZRCardAVICodec>(path, out) : ReadGpsOf<ZRAVICodec>(path, out));
        if (!read)
            ZR_TRACE_AT("CSourceBoxCtx::KMLByGroup - codec==NULL , index = %d \n", i);
    }
    return out;
}
