#pragma once
// The card source of an output controller: opens the card's physical drive,
// lists its recordings from the file table, and runs one card job per Start on
// its worker thread, reporting to the owner window through the controller.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/AviEvent.h"
#include "storage/AviFormat.h"
#include "storage/CSourceCtx.h"
#include "storage/CStoReader.h"
#include "storage/FileEntry.h"
#include "storage/SaveJobRecord.h"
#include "storage/SideDataOpener.h"

namespace platform {
}
class AviExportFile;

class CSourceBoxCtx : public CSourceCtx, public CStoReader {
public:
    static constexpr size_t kWorkBufferSize = 0x240000;

    // `owner` must outlive the source.
    explicit CSourceBoxCtx(CSourceOwner* owner);
    ~CSourceBoxCtx() override;

    // Takes the job with a copy of its records, so that the caller may release
    // its own at once; the job uses up the copy's counts. While a job runs it is
    // left as it is, records and all. A worker whose job is over is released
    // first. True either way.
    bool SetGroupJob(const SaveJobRecord* records, int count, int32_t code);
    // Scans the card when it has not been scanned since the last Stop or Close
    // (never for the KML job), then starts the worker on the job set. True when
    // the worker took the job: a job reports its end to the owner, with
    // WM_JOB_DONE or WM_SOURCE_ERROR (a code that names no job runs nothing and
    // says nothing). False, with nothing said to the owner, while a job runs, when
    // the scan fails or finds nothing, or when no thread could be made.
    bool Start() override;
    // Cancels the job and joins the worker, then forgets the job and the main
    // list; the job list and the directory it points into are kept. Answers as
    // CMyThread::Stop.
    int Stop(uint32_t ms) override;
    int Run() override;
    // Stop(10000), then closes the device.
    virtual void Close();

    void SetDevicePath(const std::string& path) { m_devicePath = path; }
    // The recordings the KML job reads; without one that job fails. Not owned.
    void SetSideDataOpener(SideDataOpener* opener) { m_sideData = opener; }
    // Shows the message boxes of the jobs; without one they are only traced. Not owned.
    const std::string& DevicePath() const { return m_devicePath; }

    // The lists hold entries inside the directory buffer of the scan that made them.
    const std::vector<FileEntry*>& MainList() const { return m_mainList; }
    const std::vector<FileEntry*>& JobList() const { return m_jobList; }
    int32_t JobCode() const { return m_jobCode; }
    int GroupCount() const { return m_groupCount; }
    SaveJobRecord* GroupJobs() const { return m_groupJobs; }
    // Where the file table (cluster 2) begins: in bytes from the recording
    // volume's start, and as a card byte; 0 until a scan found it.
    int64_t DataOffset() const { return m_dataOffset; }
    int64_t DataStart() const { return m_dataStart; }
    // Whether a worker was started and not yet released by Stop.
    bool ThreadHandleSet() const { return m_threadHandle; }
    // Whether a worker holds a job whose end it has not reported yet: the one
    // busy state, in which no other job is taken.
    bool JobRunning() const { return m_workerAlive && !m_jobReported; }

protected:
    // The jobs, one per code; each answers false when it failed.
    virtual bool FATSaveByGroup();
    virtual bool DeleteByGroup();
    virtual bool UnlockByGroup();
    virtual bool RepairByGroup();
    virtual bool KMLByGroup();

    // Job frame. Waits until Start has set the worker's handle, tracing `line`
    // every 100 ms; false when the job was cancelled meanwhile.
    bool WaitForThreadHandle(const char* line);
    // The normal end of a job: running again, no job set, WM_JOB_DONE.
    void EndJob();
    // A job that finds the device unusable closes it; it cannot wait for itself.
    void CloseDeviceFromJob() { CloseDevice(); }
    bool PostToOwner(uint32_t message, intptr_t lParam);
    intptr_t SendToOwner(uint32_t message, intptr_t lParam);
    // Reads n bytes at a card position into `out`; false unless all were read.
    bool ReadAt(int64_t position, void* out, int64_t n);
    // Where a listed recording's slot begins on the card.
    int64_t SlotPosition(const FileEntry& entry) const;
    // Shows text `stringId` (`fallback` when the language lacks it) from the job's thread.
    void ShowMessage(uint32_t stringId, const char* fallback);
    static constexpr uint32_t kDiskFullText = 353;
    static constexpr const char* kDiskFullFallback = "Make sure the disk capacity is adequate !!";

    uint8_t* m_workBuffer = nullptr;  // sector reads of recordings go through it
    // The export reads its chunks into this and the work buffer by turns, the
    // next while the writes of the one before are written.
    uint8_t* m_secondReadBuffer = nullptr;
    uint8_t* m_lastReadBuffer = nullptr;
    FileEntry* m_current = nullptr;  // the list entry a job works on
    std::vector<AVIINDEX_ENTRY*> m_indexEntries;

private:
    using Job = bool (CSourceBoxCtx::*)();
    static Job JobFor(int32_t code);

    bool WriteKmlFile(const SaveJobRecord& record, ZRAVICodecInstance*& open);
    // The group export, a step each; false where the job fails.
    bool ExportGroup(SaveJobRecord& record, int channel);
    bool ExportRecording(AviExportFile& file, const FileEntry& entry, int channel, bool& walkOn);
    bool OpenExportFile(AviExportFile& file, const FileEntry& entry, const uint8_t* header, int channel,
                        int32_t soundRate);
    // Closes the file in hand and makes ready for the next one.
    bool StartNextFile(AviExportFile& file);
    bool PrepareRecoder(AviExportFile& file, int channel);
    bool CloseExportFile(AviExportFile& file);
    void GatherSideData(AviExportFile& file, int64_t slot, const uint8_t* header);
    // `first` receives the block's first sector.
    void ReadSideBlock(int64_t position, uint32_t magic, uint32_t headSize, uint32_t recordSize, uint16_t d,
                       std::vector<uint8_t>& out, uint8_t* first);
    // 1 collected, 0 the index is unusable (the walk ends), -1 the device failed.
    int CollectIndex(int64_t slot, const uint8_t* header, std::vector<AVIINDEX_ENTRY>& entries);
    bool ExportChunks(AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries);
    // The card bytes [start, end) that `data` (one of the two read buffers) holds;
    // none when start and end are 0.
    struct ChunkWindow {
        int64_t start = 0;
        int64_t end = 0;
        uint8_t* data = nullptr;
        bool Holds(int64_t head, int64_t n) const { return data && head >= start && head + n <= end; }
    };
    // 1 written, 0 passed, -1 the job fails (already cleaned up).
    int ExportChunk(AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries, size_t at,
                    ChunkWindow& window, int64_t& previousVideo);
    // Chunk `at` (head on) in a read buffer, or null when it could not be read
    // (traced, the device closed).
    uint8_t* ChunkBytes(const AviExportFile& file, int64_t slot, const std::vector<AVIINDEX_ENTRY>& entries, size_t at,
                        ChunkWindow& window);
    // The read buffer that the writes handed over last do not refer to: the
    // other one than the chunks were read into last, in any recording.
    uint8_t* NextReadBuffer();
    bool ExportVideo(AviExportFile& file, uint8_t* data, uint32_t size);
    bool ExportAudio(AviExportFile& file, const uint8_t* data, uint32_t size);
    bool FailExport(AviExportFile& file, const char* line);
    bool FailWrite(AviExportFile& file);
    bool ReadForExport(int64_t position, void* out, int64_t n, int step);

    // The scan: the first entry of the new main list, or null when it failed.
    FileEntry* ScanCard();
    FileEntry* FailScan();
    bool OpenCardDrive();
    bool CheckCard();
    int64_t FindDataOffset();
    bool ListRecordings(std::vector<FileEntry*>& list);
    void RewriteFromHeader(FileEntry& entry, uint8_t position);
    bool ApplyLockMap(const std::vector<FileEntry*>& list);
    // Joins a worker whose job is over (it is only returning) and drops its handle.
    void ReleaseWorker();
    void DetachDirectory();
    // Takes a directory set aside back when none is in use, and frees the others.
    void ReuseDetachedDirectory();
    void ReleaseDetachedDirectories();

    std::atomic<int32_t> m_jobCode{AVI_EVENT_NONE};
    std::atomic<int> m_groupCount{0};
    std::vector<SaveJobRecord> m_jobRecords;  // the job's own copy
    SaveJobRecord* m_groupJobs = nullptr;     // into m_jobRecords; null without records
    std::atomic<bool> m_threadHandle{false};
    std::atomic<bool> m_workerAlive{false};
    std::atomic<bool> m_jobReported{false};  // the worker has posted its job's last message
    int64_t m_dataOffset = 0;
    int64_t m_dataStart = 0;
    FileEntry* m_directory = nullptr;
    std::vector<FileEntry*> m_detachedDirectories;
    std::vector<FileEntry*> m_mainList;
    std::vector<FileEntry*> m_jobList;
    std::string m_devicePath;
    SideDataOpener* m_sideData = nullptr;
    std::unique_ptr<AviExportFile> m_exportFile;  // made by the first export, kept with its buffers
};
