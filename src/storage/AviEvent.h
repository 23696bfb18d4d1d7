#pragma once
// The jobs the card source's worker runs, one per start.
#include <cstdint>

enum AviEvent : int32_t {
    AVI_EVENT_NONE = 0,
    AVI_EVENT_RECORD_BY_GROUP = 4,  // export groups to AVI
    AVI_EVENT_DELETE_BY_GROUP = 6,
    AVI_EVENT_UNLOCK_BY_GROUP = 7,
    AVI_EVENT_REPAIR_BY_GROUP = 8,  // repair the chosen recordings
    AVI_EVENT_KML_BY_GROUP = 9,
};

// The code's name as the worker logs it; "" for a code that names no job.
const char* AviEventName(int32_t code);
