#pragma once
// Writer of a RIFF AVI file with one MJPEG video stream and one PCM audio
// stream. Chunks are appended as they come, the "idx1" index is kept in memory
// and appended by Finish, and Close rewrites the header with the final counts.
// Past a part limit the movie data continues in "RIFF" "AVIX" parts, and the
// file then gets no "idx1".
#include <memory>

#include "storage/AviWriteState.h"
#include "storage/FileIOInstance.h"
#include "storage/MediaEncoderInstance.h"

class AVIEnc : public MediaEncoderInstance {
public:
    static constexpr int64_t kDefaultPartLimit = 0x7D000000;

    // `file` is not owned and must outlive the writer.
    explicit AVIEnc(FileIOInstance* file) : m_file(file) {}
    virtual ~AVIEnc();
    AVIEnc(const AVIEnc&) = delete;
    AVIEnc& operator=(const AVIEnc&) = delete;

    // Fails without a name, with a frame rate of 0 while there is video, or when
    // the file or its header cannot be written.
    int Open(const char* name, const MediaVideoFormat* video, const AviStreamDesc* desc, int fps,
             const MediaAudioFormat* audio) override;
    int WriteVideo(const MediaFrame* frame) override;
    int WriteAudio(const MediaPacket* packet) override;
    int Finish() override;
    int Close() override;
    bool IsOpen() override { return m_state != nullptr; }

    // Repeats the last video chunk in the index alone; 0, or -1 before any video chunk.
    int WriteDummyVideo();

    // Bytes after which a part is closed and the next "AVIX" part begins.
    void SetPartLimit(int64_t bytes) { m_partLimit = bytes; }

protected:
    // The file being written, for the side-data chunks that follow the AVI data.
    FileIOInstance* WriterFile() const { return m_file; }
    // Writes an {id, size} head and the payload; 0 when both were written whole.
    int WriteRawChunk(uint32_t id, const void* payload, uint32_t size);

private:
    void FillHeaders(const MediaVideoFormat* video, const AviStreamDesc* desc, int fps, const MediaAudioFormat* audio);
    int WriteHeader();
    int WriteChunk(uint32_t id, const uint8_t* data, uint32_t size, uint32_t paddedSize);
    void AddToPart(uint32_t id, uint32_t flags, uint32_t chunkSize, bool video);
    int StartContinuationPart();
    int PatchContinuationHead();
    bool WriteAt(int64_t pos, const void* data, int64_t n);
    void ReportWriteError();

    FileIOInstance* m_file;
    std::unique_ptr<AviWriteState> m_state;
    int64_t m_partLimit = kDefaultPartLimit;
};
