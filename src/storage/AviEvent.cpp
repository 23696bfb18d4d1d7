/*
 * Maps a job code to its enumerator's spelling; the results are string literals, so the pointer
 * stays valid, and AVI_EVENT_NONE takes the default.
 */
#include "storage/AviEvent.h"

const char* AviEventName(int32_t code)
{
    switch (code) {
    case AVI_EVENT_RECORD_BY_GROUP: return "AVI_EVENT_RECORD_BY_GROUP";
    case AVI_EVENT_DELETE_BY_GROUP: return "AVI_EVENT_DELETE_BY_GROUP";
    case AVI_EVENT_UNLOCK_BY_GROUP: return "AVI_EVENT_UNLOCK_BY_GROUP";
    case AVI_EVENT_REPAIR_BY_GROUP: return "AVI_EVENT_REPAIR_BY_GROUP";
    case AVI_EVENT_KML_BY_GROUP: return "AVI_EVENT_KML_BY_GROUP";
    default: return "";
    }
}
