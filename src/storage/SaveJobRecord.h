#pragma once
// One card job on a run of consecutive recordings, as the interface writes it
// and the card jobs read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct SaveJobRecord {
    int32_t entry;             // [0x000] file-table position of the run's first recording
    int32_t clip;              // [0x004] repair records: clip-table index of that recording
    int32_t first;             // [0x008] clip-table index of the run's first recording
    int32_t count;             // [0x00C] recordings in the run, at least 1
    char16_t outputBase[254];  // [0x010] zero-terminated: backup folder + "F%Y-%m-%d-%H-%M-%S"
    char kmlText[100];         // [0x20C] single-byte placemark name and description
};
#pragma pack(pop)
static_assert(sizeof(SaveJobRecord) == 624);

// Stores `base` (UTF-8) as the record's output base; false, leaving the record
// as it was, when it does not fit with its terminator or is not valid UTF-8.
bool SetOutputBase(SaveJobRecord& record, const std::string& base);
// The output base as UTF-8; stops at the terminator or the end of the field.
std::string OutputBase(const SaveJobRecord& record);
// The run's start time as it appears in output names: "F%Y-%m-%d-%H-%M-%S".
std::string OutputTimeStamp(int year, int month, int day, int hour, int minute, int second);

// Stores `text` as the record's KML text; false, leaving the record as it was,
// when it does not fit with its terminator.
bool SetKmlText(SaveJobRecord& record, const std::string& text);
// The KML text; stops at the terminator or the end of the field.
std::string KmlText(const SaveJobRecord& record);

// The records as they lie in memory, `count` × 624 bytes.
std::vector<uint8_t> JobRecordBytes(const SaveJobRecord* records, size_t count);
// Records from `size` bytes; false, leaving `out` empty, unless the size is a
// non-zero whole number of records.
bool JobRecordsFromBytes(const uint8_t* data, size_t size, std::vector<SaveJobRecord>& out);

// The job-record block: `rows` zero-filled records from the virtual-memory
// allocator, released with the object.
class JobRecordBlock {
public:
    JobRecordBlock() = default;
    explicit JobRecordBlock(size_t rows);
    ~JobRecordBlock();
    JobRecordBlock(const JobRecordBlock&) = delete;
    JobRecordBlock& operator=(const JobRecordBlock&) = delete;
    JobRecordBlock(JobRecordBlock&& other) noexcept;
    JobRecordBlock& operator=(JobRecordBlock&& other) noexcept;

    // Null when the block could not be had or has no rows.
    SaveJobRecord* Records() const { return m_records; }
    size_t Rows() const { return m_records ? m_rows : 0; }

private:
    void Release();

    SaveJobRecord* m_records = nullptr;
    size_t m_rows = 0;
};
