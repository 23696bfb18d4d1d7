#pragma once
// One card job on a run of consecutive recordings, as the interface writes it
// and the card jobs read it.
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct SaveJobRecord {
    int32_t entry;                // [0x000] file-table position of the run's first recording
    int32_t clip;                 // [0x004] repair records: clip-table index of that recording
    int32_t first;                // [0x008] clip-table index of the run's first recording
    int32_t count;                // [0x00C] recordings in the run, at least 1
    char16_t outputBase[254];     // [0x010] zero-terminated: backup folder + "F%Y-%m-%d-%H-%M-%S"
    char kmlText[100];            // [0x20C] single-byte placemark name and description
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
