#pragma once
// The user messages the engine sends to its owner window. wParam is the sending
// controller (0 for the windows' own 8040-8042); all are posted.
#include <cstdint>

enum OwnerMessages : uint32_t {
    WM_PLAY_END = 8024,
    WM_JOB_DONE = 8025,
    WM_JOB_PROGRESS = 8026,
    WM_PLAY_NEXT = 8027,
    WM_PAUSE_REQUEST = 8028,   // reserved, never sent
    WM_BROWSE_ENABLE = 8029,   // reserved, never sent
    WM_BROWSE_DISABLE = 8030,  // reserved, never sent
    WM_GPS_DATA = 8031,        // payload: a GpsValPayload
    WM_SOURCE_ERROR = 8032,
    WM_REPAIR_DONE = 8033,
    WM_GPS_CLEAR = 8034,
    WM_GSENSOR_DATA = 8035,
    WM_GSENSOR_INFO = 8036,
    WM_PLAY_POSITION = 8037,   // lParam: frame number
    WM_PLAY_LENGTH = 8038,
    WM_PLAY_LENGTH_APPLY = 8039,
    WM_GSENSOR_CLOSED = 8040,
    WM_MAP_CLOSED = 8041,
    WM_MAP_DBLCLK = 8042,
    WM_SOURCE_CLOSED = 8043,
    WM_JOB_STARTED = 8044,
};
