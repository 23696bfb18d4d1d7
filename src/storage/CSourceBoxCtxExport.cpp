// The group export: chosen groups of card recordings copied into AVI files of up
// to 14 recordings each, with their side data renumbered to the file's frames.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "media/ImaAdpcmConvert.h"
#include "platform/OwnerMessages.h"
#include "platform/RawDevice.h"
#include "platform/Trace.h"
#include "platform/UserNotice.h"
#include "storage/AviExportFile.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/GroupCursor.h"
#include "storage/LittleEndian.h"
#include "storage/RecordingSound.h"
#include "storage/ZrfsCardLayout.h"
#include "strings/UiLanguage.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
constexpr int kMisalignedAllowed = 6;
// Chunks read at once by a copy export: a recording of a few seconds in one read.
constexpr int64_t kReadWindow = 2 << 20;
constexpr uint32_t kMaxSecondOfSound = AviExportFile::kSecondBytes;
constexpr int kEncodedCapacity = 0x23FFF8;
constexpr int kSplitWidth = 1280;
constexpr int kSplitHeight = 480;

int64_t RoundUpToSector(int64_t n) { return (n + kSector - 1) / kSector * kSector; }

// Where an index entry's chunk head lies on the card.
int64_t ChunkHead(int64_t slot, const AVIINDEX_ENTRY& entry) { return slot + zrfs::kMovieType + int64_t{entry.offset}; }

// The bytes read for a chunk from its head: whole sectors and one more.
int64_t ChunkReadSize(const AVIINDEX_ENTRY& entry) { return (int64_t{entry.size} / kSector + 2) * kSector; }

// Where a read window beginning at chunk `at` ends: past the aligned chunks after
// it that lie ahead of it, inside the slot and within kReadWindow of its head.
int64_t WindowEnd(int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries, size_t at)
{
    const int64_t start = ChunkHead(slot, entries[at]);
    int64_t end = start + ChunkReadSize(entries[at]);
    for (size_t j = at + 1; j < entries.size(); ++j) {
        const int64_t head = ChunkHead(slot, entries[j]);
        const int64_t chunkEnd = head + ChunkReadSize(entries[j]);
        if (head % kSector != 0)
            continue;  // passed over, never read
        if (head < start || chunkEnd > slot + zrfs::kSlotSize || chunkEnd - start > kReadWindow)
            break;
        end = std::max(end, chunkEnd);
    }
    return end;
}

// The JPEG start and JFIF head that players look for in the first frame of a file.
constexpr uint8_t kJfifHead[20] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                                   0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};

// Whether the frame begins with the JPEG start and an APP0 segment of the JFIF
// head's own length (the camera's "AVI1" one), which the head then replaces
// whole; any other first segment would be overwritten in part.
bool HasShortApp0(const uint8_t* data, uint32_t size)
{
    return size >= sizeof kJfifHead && std::memcmp(data, kJfifHead, 6) == 0;
}

// The video frames a recording's index lists, repeats included: what it adds to
// a file's frame count at most.
uint64_t VideoEntries(const std::vector<AVIINDEX_ENTRY>& entries)
{
    return uint64_t(std::count_if(entries.begin(), entries.end(),
                                  [](const AVIINDEX_ENTRY& e) { return e.chunkId == avi::kVideoDc; }));
}

}  // namespace

static_assert(kReadWindow <= int64_t{CSourceBoxCtx::kWorkBufferSize}, "a read window fits the work buffer");

int64_t CSourceBoxCtx::SlotPosition(const FileEntry& entry) const
{
    return m_dataStart + (int64_t{FirstCluster(entry)} - 2) * zrfs::kClusterSize;
}

void CSourceBoxCtx::ShowMessage(uint32_t stringId, const char* fallback)
{
    std::string text = LoadUiString(stringId);
    if (text.empty())
        text = fallback;
    platform::ShowNotice(text, "", platform::NoticeIcon::kInformation);  // traced when no one shows boxes
}

bool CSourceBoxCtx::FATSaveByGroup()
{
    if (!WaitForThreadHandle("FATSaveByGroup Thread is not IsActive\n"))
        return false;
    PostToOwner(WM_JOB_STARTED, 0);
    // Reading needs no dismount here: the card's volume is only read.
    platform::RawDevice probe;
    if (!IsDeviceOpen() || (!m_devicePath.empty() && !probe.OpenPath(m_devicePath, platform::Access::kRead))) {
        CloseDeviceFromJob();
        platform::Trace("fileHandle == INVALID_HANDLE_VALUE\n");
        return false;
    }
    probe.Close();
    if (!m_secondReadBuffer)
        m_secondReadBuffer = new (std::nothrow) uint8_t[kWorkBufferSize];
    if (!m_workBuffer || !m_secondReadBuffer)
        return false;
    if (!RecordsMatchList(m_groupJobs, m_groupCount, m_jobList)) {
        platform::Trace("FATSaveByGroup: a job record does not match the card's list\n");
        return false;  // exporting other recordings than those chosen helps no one
    }
    const int channel = m_owner ? (m_owner->ExportChannelChoice() & 3) : 0;
    for (int g = 0; g < m_groupCount; ++g) {
        if (m_jobList.empty()) {
            platform::Trace("FATSaveByGroup: m_fettoplay_vector.empty()\n");
            return false;
        }
        if (!ExportGroup(m_groupJobs[g], channel))
            return false;
        if (!Running()) {
            platform::Trace("FATSaveByGroup - !m_running 5\n");
            break;
        }
    }
    if (m_owner)
        m_owner->ResetFirstChannelQueues();
    EndJob();
    return true;
}

bool CSourceBoxCtx::ExportGroup(SaveJobRecord& record, int channel)
{
    if (!m_exportFile)
        m_exportFile = std::make_unique<AviExportFile>();
    AviExportFile& file = *m_exportFile;
    file.Begin(OutputBase(record));
    GroupCursor cursor(record, m_jobList);
    while (FileEntry* entry = cursor.Next()) {
        platform::Trace("CSourceBoxCtx: record thread start...\n");
        if (!Running()) {
            platform::Trace("FATSaveByGroup - !m_running 1\n");
            break;
        }
        bool walkOn = true;
        if (!ExportRecording(file, *entry, channel, walkOn))
            return false;
        if (!walkOn)
            break;
        if (!Running()) {
            platform::Trace("FATSaveByGroup - !m_running 4\n");
            break;
        }
    }
    return !file.open || CloseExportFile(file);
}

bool CSourceBoxCtx::ExportRecording(AviExportFile& file, const FileEntry& entry, int channel, bool& walkOn)
{
    const int64_t slot = SlotPosition(entry);
    uint8_t header[kSector];
    if (!ReadForExport(slot, header, kSector, file.open ? 2 : 1))
        return FailExport(file, nullptr);
    // A slot without a recording has neither frames nor side data to give.
    if (std::memcmp(header, "RIFF", 4) != 0) {
        platform::Trace("AVITAG!=AVI_HEADER_TAG");
        walkOn = false;
        return true;
    }
    // The index comes first: how many frames the recording brings decides
    // whether it still fits the file in hand.
    std::vector<AVIINDEX_ENTRY> entries;
    const int collected = CollectIndex(slot, header, entries);
    if (collected < 0)
        return FailExport(file, nullptr);
    const int32_t rate = RecordingSoundRate(header, kSector);
    // A recording that brings no chunks fits any file.
    const uint64_t frames = VideoEntries(entries);
    if (file.open && collected != 0 && !file.Takes(rate, frames)) {
        platform::Trace("FATSaveByGroup - a new file: sound at %d Hz, %llu frames after %u\n", int(rate),
                        static_cast<unsigned long long>(frames), file.frames);
        if (!StartNextFile(file))
            return false;
    }
    if (!file.open && !OpenExportFile(file, entry, header, channel, rate))
        return FailExport(file, nullptr);
    platform::Trace("FATSaveByGroup - Check AVI ... \n");
    GatherSideData(file, slot, header);
    if (collected == 0 || !Running()) {
        if (collected != 0)
            platform::Trace("FATSaveByGroup - !m_running 2\n");
        walkOn = false;
        return true;
    }
    if (!ExportChunks(file, slot, entries))
        return false;
    if (++file.recordings == AviExportFile::kRecordingsPerFile)
        return StartNextFile(file);
    return true;
}

bool CSourceBoxCtx::StartNextFile(AviExportFile& file)
{
    if (!CloseExportFile(file))
        return false;
    file.Next();
    return true;
}

bool CSourceBoxCtx::OpenExportFile(AviExportFile& file, const FileEntry& entry, const uint8_t* header, int channel,
                                   int32_t soundRate)
{
    file.name = file.FileName();
    int width = static_cast<int>(le::Read<uint32_t>(header, zrfs::kHeaderWidth));
    const int height = static_cast<int>(le::Read<uint32_t>(header, zrfs::kHeaderHeight));
    if (width == kSplitWidth && height == kSplitHeight && (channel == 1 || channel == 2)) {
        if (!PrepareRecoder(file, channel))
            return false;
        width = kSplitWidth / 2;
    }
    const MediaVideoFormat video{kCodecMjpeg, width, height, 0};
    const AviStreamDesc desc{avi::kMjpg, avi::kMjpg, 3};
    const MediaAudioFormat audio{3, soundRate};
    if (file.writer.AVIEnc::Open(file.name.c_str(), &video, &desc, entry.fps, &audio) != 0) {
        platform::Trace("CSourceBoxCtx: AVIFileOpen %s Failed \n", file.name.c_str());
        return false;
    }
    file.open = true;
    file.soundRate = soundRate;
    file.firstEntry = entry;
    file.frames = 0;
    file.recordings = 0;
    file.gps.clear();
    file.gsensor.clear();
    file.iq.clear();
    return true;
}

bool CSourceBoxCtx::PrepareRecoder(AviExportFile& file, int channel)
{
    if (!file.recoder.InitDecoder(AV_CODEC_ID_MJPEG)) {
        platform::Trace("CSourceBoxCtx: Init FFDecoder Failed \n");
        return false;
    }
    if (file.recoder.OpenDecoder() != 0) {
        platform::Trace("CSourceBoxCtx: Open FFDecoder Failed \n");
        return false;
    }
    AVCodecContext* encoder = file.recoder.InitEncoder(AV_CODEC_ID_MJPEG);
    if (!encoder) {
        platform::Trace("CSourceBoxCtx: Init FFEncoder Failed \n");
        return false;
    }
    SetCameraEncoder(encoder, kSplitWidth / 2, kSplitHeight);
    if (file.recoder.OpenEncoder() != 0) {
        platform::Trace("CSourceBoxCtx: Open FFEncoder Failed \n");
        return false;
    }
    file.reencode = true;
    file.cropLeft = channel == 1 ? 0 : kSplitWidth / 2;
    return true;
}

void CSourceBoxCtx::GatherSideData(AviExportFile& file, int64_t slot, const uint8_t* header)
{
    // A recording follows others in a file only while the frames stay within
    // kMaxFrames (AviExportFile::Takes), so the offset fits the indexes.
    const auto d = static_cast<uint16_t>(file.frames);
    uint8_t sector[kSector];
    ReadSideBlock(slot + zrfs::kGpsBlock, zrfs::kGpsMagic, 8, sizeof(GpsRecord), d, file.gps, sector);
    ReadSideBlock(slot + zrfs::kGSensorBlock, zrfs::kGSensorMagic, 8, sizeof(GSensorSample), d, file.gsensor, sector);
    ReadSideBlock(slot + zrfs::kIqBlock, zrfs::kIqMagic, sizeof(IqHeader), 24, d, file.iq, sector);
    if (file.frames != 0)
        return;
    std::memcpy(file.gains, header + zrfs::kHeaderGains, 3);
    // Every read closes the device when it fails, so an open one read the IQ block.
    if (IsDeviceOpen())
        std::memcpy(&file.iqHeader, sector, sizeof file.iqHeader);
}

void CSourceBoxCtx::ReadSideBlock(int64_t position, uint32_t magic, uint32_t headSize, uint32_t recordSize, uint16_t d,
                                  std::vector<uint8_t>& out, uint8_t* first)
{
    if (!IsDeviceOpen() || !ReadAt(position, first, kSector)) {
        CloseDeviceFromJob();
        return;
    }
    const uint32_t size = le::Read<uint32_t>(first, 4);
    if (le::Read<uint32_t>(first, 0) != magic || size == 0)
        return;
    if (size > zrfs::kSideBlockSize - headSize) {
        platform::Trace("FATSaveByGroup - side block size %u too large\n", size);
        return;  // it would reach into the next block: damage, not data
    }
    // The first sector is in hand: only the ones after it are read.
    std::vector<uint8_t> sectors(static_cast<size_t>(RoundUpToSector(headSize + int64_t{size})));
    std::memcpy(sectors.data(), first, kSector);
    const auto rest = static_cast<int64_t>(sectors.size()) - kSector;
    if (rest > 0 && !ReadAt(position + kSector, sectors.data() + kSector, rest)) {
        CloseDeviceFromJob();
        return;
    }
    uint8_t* payload = sectors.data() + headSize;
    const bool iq = magic == zrfs::kIqMagic;
    for (uint32_t r = 0; d != 0 && (r + 1) * recordSize <= size; ++r) {
        uint8_t* record = payload + size_t{r} * recordSize;
        auto index = le::Read<uint16_t>(record, 0);
        if (iq && r > 0 && index == 0)
            break;  // the IQ block's records end where the numbering starts again
        index = static_cast<uint16_t>(index + d);
        le::Write(record, 0, index);
    }
    out.insert(out.end(), payload, payload + size);
}

int CSourceBoxCtx::CollectIndex(int64_t slot, const uint8_t* header, std::vector<AVIINDEX_ENTRY>& entries)
{
    // The index head lies 8 bytes into the sector read here.
    const int64_t indexAt = zrfs::kMovieList + int64_t{le::Read<uint32_t>(header, zrfs::kHeaderMovieSize)};
    if (indexAt + kSector > zrfs::kIqBlock) {
        platform::Trace("FATSaveByGroup - index outside the recording\n");
        return 0;
    }
    uint8_t head[kSector];
    if (!ReadForExport(slot + indexAt, head, kSector, 3))
        return -1;
    const uint32_t indexSize = le::Read<uint32_t>(head, 12);
    platform::Trace("FATSaveByGroup - Index Count %d ... \n", int(indexSize / 16));
    const int64_t span = (int64_t{indexSize} / kSector + 1) * kSector;
    if (indexAt + span > zrfs::kIqBlock) {
        platform::Trace("FATSaveByGroup - index outside the recording\n");
        return 0;
    }
    std::vector<uint8_t> index(static_cast<size_t>(span));
    if (!ReadForExport(slot + indexAt, index.data(), span, 4))
        return -1;
    const size_t wanted = indexSize / 16;
    for (size_t at = 16; entries.size() < wanted && at + sizeof(AVIINDEX_ENTRY) <= index.size(); at += 16) {
        const auto entry = le::Read<AVIINDEX_ENTRY>(index.data(), at);
        if (entry.offset == 0)
            break;
        entries.push_back(entry);
    }
    return 1;
}

bool CSourceBoxCtx::ExportChunks(AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries)
{
    int misaligned = 0;
    int64_t previousVideo = -1;
    ChunkWindow window;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (ChunkHead(slot, entries[i]) % kSector != 0) {
            if (++misaligned > kMisalignedAllowed) {
                platform::Trace("FATSaveByGroup - offset_error > 5\n");
                break;
            }
            platform::Trace("FATSaveByGroup - offset_sectbl%%512!=0 \n");
            continue;
        }
        const int result = ExportChunk(file, slot, entries, i, window, previousVideo);
        if (result < 0)
            return false;
        if (!Running()) {
            platform::Trace("FATSaveByGroup - !m_running 3\n");
            break;
        }
    }
    return true;
}

int CSourceBoxCtx::ExportChunk(AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries, size_t at,
                               ChunkWindow& window, int64_t& previousVideo)
{
    const int64_t head = ChunkHead(slot, entries[at]);
    const int64_t n = ChunkReadSize(entries[at]);
    if (n > int64_t{kWorkBufferSize}) {
        FailExport(file, "FATSaveByGroup - sectorcount size > m_pSubBlk\n");
        return -1;
    }
    if (head + n > slot + zrfs::kSlotSize) {
        platform::Trace("FATSaveByGroup -data error index %d \n", int(at));
        return 0;  // an index entry that points past the recording's slot
    }
    // A read goes into the other buffer while the writes gathered from this one
    // are written; those from the other one are written by then.
    if (!window.Holds(head, n) && !file.WriteBehind()) {
        FailWrite(file);
        return -1;
    }
    uint8_t* chunk = ChunkBytes(file, slot, entries, at, window);
    if (!chunk) {
        FailExport(file, nullptr);
        return -1;
    }
    // The index gives the exact payload size; the chunk head's may be rounded up.
    const uint32_t id = le::Read<uint32_t>(chunk, 0);
    const uint32_t size = entries[at].size;
    if (id == avi::kVideoDc) {
        if (file.recordings > 0 && file.frames >= AviExportFile::kMaxFrames) {
            // Only an index whose ids disagree with its chunks' gets here.
            platform::Trace("FATSaveByGroup - frame past %u in one file passed\n", AviExportFile::kMaxFrames);
            return 0;
        }
        if (head == previousVideo) {
            if (file.writer.WriteDummyVideo() != 0) {
                FailWrite(file);
                return -1;
            }
            platform::Trace("FATSaveByGroup - WriteDummyVideo at frame index %d\n", int(file.frames + 1));
            ++file.frames;
            return 1;
        }
        previousVideo = head;
        return ExportVideo(file, chunk + 8, size) ? 1 : -1;
    }
    if (id == avi::kAudioWb)
        return ExportAudio(file, chunk + 8, size) ? 1 : -1;
    platform::Trace("FATSaveByGroup -data error index %d \n", int(at));
    return 0;
}

// A copy export reads the chunks that follow one another in a window of up to
// kReadWindow bytes at once rather than each alone. A window that cannot be
// read is read again chunk by chunk, so that a fault ends the job at its own
// chunk with the trace it always had. The re-encoder writes into the buffer
// behind each chunk, so a re-encode reads each chunk alone.
uint8_t* CSourceBoxCtx::ChunkBytes(const AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries,
                                   size_t at, ChunkWindow& window)
{
    const int64_t head = ChunkHead(slot, entries[at]);
    const int64_t n = ChunkReadSize(entries[at]);
    if (window.Holds(head, n))
        return window.data + (head - window.start);
    uint8_t* buffer = NextReadBuffer();
    window = {};
    if (!file.reencode) {
        const int64_t end = WindowEnd(slot, entries, at);
        if (end > head + n && ReadDeviceAt(head, buffer, end - head) == ReadResult::kDone) {
            window = {head, end, buffer};
            return buffer;
        }
    }
    if (!ReadForExport(head, buffer, n, 5))
        return nullptr;
    window = {0, 0, buffer};  // a chunk read alone serves no other: the re-encoder writes over it
    return buffer;
}

uint8_t* CSourceBoxCtx::NextReadBuffer()
{
    m_lastReadBuffer = m_lastReadBuffer == m_workBuffer ? m_secondReadBuffer : m_workBuffer;
    return m_lastReadBuffer;
}

bool CSourceBoxCtx::ExportVideo(AviExportFile& file, uint8_t* data, uint32_t size)
{
    if (file.reencode) {
        std::memset(data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);  // the decoder may read past the end
        AVPacket* packet = file.recoder.GetPacket();
        packet->data = data;
        packet->size = static_cast<int>(size);
        AVFrame* picture = file.recoder.DecodeVideo(packet);
        AVFrame* half = picture ? file.recoder.CropPicture(picture, 0, file.cropLeft) : nullptr;
        if (half) {
            half->pts = file.frames;
            half->pict_type = AV_PICTURE_TYPE_I;
        }
        const int encoded = half ? file.recoder.EncodeVideo(half, data, kEncodedCapacity) : -1;
        if (encoded < 0)
            return FailExport(file, "FATSaveByGroup - ffcodec.DecodeVideo failed \n");
        size = static_cast<uint32_t>(encoded);
    }
    // The first frame is written from a copy: the chunk stays as the card has it
    // in the read window, should the index list it again.
    if (file.frames == 0 && HasShortApp0(data, size)) {
        data = file.KeptCopy(data, size);
        if (!data)
            return FailWrite(file);
        std::memcpy(data, kJfifHead, sizeof kJfifHead);
    }
    MediaFrame frame{};
    frame.codec = kCodecMjpeg;
    frame.dataSize = size;
    frame.data = data;
    frame.frameIndex = static_cast<int32_t>(file.frames);
    frame.refCount = 1;
    if (file.writer.WriteVideo(&frame) != 0)
        return FailWrite(file);
    ++file.frames;
    return true;
}

bool CSourceBoxCtx::ExportAudio(AviExportFile& file, const uint8_t* data, uint32_t size)
{
    // A second of the file's rate, or silence when the chunk is not one.
    const uint32_t second = uint32_t(file.soundRate) * 2;
    uint8_t* pcm = file.SoundSecond();
    if (!pcm)
        return FailWrite(file);
    const int n = ImaAdpcmConvert(data, pcm, kMaxSecondOfSound, kImaAdpcmToPcm, static_cast<int32_t>(size),
                                  kImaAdpcmBlockAlign, 1, 0, 0, file.soundRate);
    if (n != int(second)) {
        std::memset(pcm, 0, second);
        platform::Trace("FATSaveByGroup -audio size != %d at frame index %d \n", int(file.soundRate), int(file.frames));
    }
    MediaPacket packet{};
    packet.audioType = 3;
    packet.sampleRate = file.soundRate;
    packet.payloadSize = second;
    packet.payload = pcm;
    packet.capacity = second;
    if (file.writer.WriteAudio(&packet) != 0)
        return FailWrite(file);
    PostToOwner(WM_JOB_PROGRESS, 0);
    return true;
}

bool CSourceBoxCtx::CloseExportFile(AviExportFile& file)
{
    ZRAVICodec& w = file.writer;
    bool ok = w.Finish() == 0;
    if (ok && !file.gps.empty())
        ok = w.WriteGpsData(file.gps.data(), uint32_t(file.gps.size())) == 0;
    if (ok && !file.gsensor.empty()) {
        const GSensorHeader gsHeader{uint32_t(file.gsensor.size()), file.gains[0], file.gains[1], file.gains[2]};
        ok = w.WriteGSensorData(file.gsensor.data(), uint32_t(file.gsensor.size()), &gsHeader) == 0;
    }
    if (ok && !file.iq.empty())
        ok = w.WriteIQData(file.iq.data(), uint32_t(file.iq.size()), &file.iqHeader) == 0;
    if (ok)
        ok = w.WriteRecordInfo(file.RecordInfo()) == 0;
    if (!ok || w.AVIEnc::Close() != 0)
        return FailWrite(file);
    file.open = false;
    return true;
}

// A file the job could not finish is removed rather than left looking complete.
bool CSourceBoxCtx::FailExport(AviExportFile& file, const char* line)
{
    if (line)
        platform::Trace("%s", line);
    if (file.open) {
        file.writer.AVIEnc::Close();
        std::remove(file.name.c_str());
        file.open = false;
    }
    return false;
}

bool CSourceBoxCtx::FailWrite(AviExportFile& file)
{
    FailExport(file, "FATSaveByGroup - AVI Write file Fail, Please check your disk !! \n");
    ShowMessage(kDiskFullText, kDiskFullFallback);
    return false;
}

// Reads n bytes at any card position, through the whole sectors that cover it.
// A failure closes the device and traces the step it happened in.
bool CSourceBoxCtx::ReadForExport(int64_t position, void* out, int64_t n, int step)
{
    const int64_t aligned = position / kSector * kSector;
    const int64_t lead = position - aligned;
    std::vector<uint8_t> bounce;
    void* target = out;
    if (lead != 0) {
        bounce.resize(static_cast<size_t>(RoundUpToSector(lead + n)));
        target = bounce.data();
    }
    const int64_t span = lead != 0 ? static_cast<int64_t>(bounce.size()) : n;
    const ReadResult read = ReadDeviceAt(aligned, target, span);
    if (read != ReadResult::kDone) {
        CloseDeviceFromJob();
        platform::Trace(read == ReadResult::kSeekFailed ? "FATSaveByGroup - !CStoReader::SetDevicePointer64 %d\n"
                                                        : "FATSaveByGroup - !CStoReader::ReadDevice %d\n",
                        step);
        return false;
    }
    if (lead != 0)
        std::memcpy(out, bounce.data() + lead, static_cast<size_t>(n));
    return true;
}
