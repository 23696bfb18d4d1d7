#pragma once
// The engine's one player: PlayCtrl with the camera's two source types (AVI files
// on a disk, recordings in card slots), the recording list built from a file, a
// folder, dropped paths or the card's file table, and the side data (recording
// info, GPS track, G-sensor samples) of the file that plays. Frames and packets
// are copied into channel 1's staging areas and handed straight to channel 1's
// video output and to g_AudioOut; player events become owner-window messages.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/GpsTrack.h"
#include "playback/MediaPlayerHost.h"
#include "playback/PlayCtrl.h"
#include "playback/StagingArea.h"
#include "playback/ZRFileInfo.h"
#include "playback/_GpsValEntry.h"
#include "playback/_frame_t.h"
#include "storage/SideData.h"
#include "storage/ZrfsCardLayout.h"

class CAudioOut;
class CVideoCtx;
class CVBuffer2;
class CABuffer2;
class ZRAVICodec;
class ZRCardAVICodec;
class ZRAVICodecInstance;

enum MediaSourceType : int32_t { kSourceDisk = 1, kSourceCard = 2 };

class MediaPlayCtrl final : public PlayCtrl {
public:
    // `host` may be null: then nothing is sent and nothing is shown. Sound goes
    // to `audioOut`, the process-wide output unless a test gives its own.
    explicit MediaPlayCtrl(MediaPlayerHost* host, CAudioOut* audioOut = nullptr);
    ~MediaPlayCtrl() override;
    MediaPlayCtrl(const MediaPlayCtrl&) = delete;
    MediaPlayCtrl& operator=(const MediaPlayCtrl&) = delete;

    // Stops, empties the recording list and installs the card slot codecs for
    // 2, the disk codecs for any other value. Answers SetDecoders' result.
    int SetSourceType(int32_t type);
    int32_t SourceType() const { return m_sourceType; }

    // Each answers the number of entries in the recording list.
    // One file: a disk file is accepted only as a two-camera recording and is
    // opened for playing; a card file is only listed.
    int LoadFile(const char* path);
    // The "*.avi" files of `folder` (disk) or the card's file table (card).
    int LoadFileList(const char* folder);
    // Dropped paths (disk only; 0 otherwise): one folder path loads the folder.
    int LoadPathList(const std::vector<std::string>& paths);

    // The first entry (index 0), or null when the list is empty.
    ZRFileInfo* GetFirstFileInfo(int32_t* index);
    // The entry after `entry`, or null at the end.
    ZRFileInfo* GetNextFileInfo(const ZRFileInfo* entry);
    size_t FileCount();

    // The regular files of `folder` whose names end in ".avi" in any case, by name.
    static std::vector<ListFileInfo> ScanFolder(const std::string& folder);
    // Whether a dropped path names a folder: a separator closer to its end than any '.'.
    static bool IsFolderPath(const std::string& path);

    // Entry i's side data through the info codec of the source type, or null when
    // there is no entry i or it does not open. The reader is the calling thread's
    // until CloseSideData (or a failed open): another thread's call waits.
    ZRAVICodecInstance* OpenSideData(int32_t i);
    void CloseSideData(ZRAVICodecInstance* side);
    // The GPS values of entries first..first+count-1 in order; empty without a host.
    std::vector<_GpsValEntry> GetGroupGps(int32_t first, int32_t count);

    // Of the file opened last, for the owner and for tests.
    int64_t StartTime() const { return m_startTime; }
    const ZRAviHeader* RecordInfo() const { return m_recordInfo.get(); }
    const std::vector<_GpsValEntry>& GpsEntries() const { return m_gps.Entries(); }
    GSensorHeader GSensorInfo() const { return m_gsHeader; }
    const GSensorSample* GSensorSamples() const { return static_cast<const GSensorSample*>(m_gsSamples); }

    // Where the staging areas wrap, from their starts.
    static constexpr int64_t kVideoWrap = 786432;
    static constexpr int64_t kAudioWrap = 352800;

protected:
    int OnVideoFrame(MediaFrame* frame) override;
    int OnAudioPacket(MediaPacket* packet, int32_t* latencyMs) override;
    int OnEvent(int code, void* argument) override;

private:
    struct Codecs {
        std::unique_ptr<ZRAVICodec> disk[3];
        std::unique_ptr<ZRCardAVICodec> card[3];
    };

    // list building
    void AddDiskFile(const std::string& path, int64_t size);
    void AddCardFile(const zrfs::DirFileEntry& entry);
    int FinishList();

    // side data of the opened file
    void OnOpened(void* decoder);
    void OnClosed();
    void OnSeeked(int32_t frame);
    void OnEnd();
    void LoadGpsTrack();
    int LoadGSensor();
    void LoadRecordInfo();
    void ReleaseGSensor();
    void PostGSensorInfo();
    MediaDecoderInstance* InfoReader();
    ZRAVICodecInstance* InfoSide();
    void TakeInfoReader();
    void ReleaseInfoReader();
    // Entry i's path; false when there is no entry i.
    bool PathAt(int32_t i, std::string& path);

    void Post(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload = {});

    std::atomic<int32_t> m_sourceType{kSourceDisk};
    ZRAVICodecInstance* m_side = nullptr;
    Codecs m_codecs;
    std::unique_ptr<ZRAviHeader> m_recordInfo;
    int64_t m_startTime = 0;
    int32_t m_lastFrame = 0;
    GpsTrack m_gps;

    // The list is read by the card source's worker (OpenSideData).
    std::mutex m_listLock;
    std::vector<ZRFileInfo> m_files;
    size_t m_listCursor = 0;

    // The info codec belongs to one thread between an open and its close.
    std::mutex m_infoLock;
    std::atomic<std::thread::id> m_infoOwner{};

    _frame_t m_video{};
    _frame_t m_audio{};
    MediaPlayerHost* m_host;
    CVBuffer2* m_videoQueue = nullptr;
    CABuffer2* m_audioQueue = nullptr;
    CVideoCtx* m_videoOut = nullptr;
    CAudioOut* m_audioOut;
    StagingArea m_videoStage;
    StagingArea m_audioStage;
    void* m_gsSamples = nullptr;
    size_t m_gsBytes = 0;
    GSensorHeader m_gsHeader{};
};

// The player behind the flat functions; null while there is none.
extern MediaPlayCtrl* player_inst;
