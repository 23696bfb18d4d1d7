#pragma once
// The messages that the engine sends to its owner window (wParam: the sending
// controller, 0 for those the side windows send themselves).
#include <cstdint>

enum OwnerMessage : uint32_t {
    WM_PLAY_END = 8024,
    WM_JOB_DONE = 8025,
    WM_JOB_PROGRESS = 8026,
    WM_PLAY_NEXT = 8027,       // lParam: list index of the file now playing
    WM_PAUSE_REQUEST = 8028,   // reserved: never sent
    WM_BROWSE_ENABLE = 8029,   // reserved: never sent
    WM_BROWSE_DISABLE = 8030,  // reserved: never sent
    WM_GPS_DATA = 8031,        // payload: the frame's _GpsValEntry
    WM_SOURCE_ERROR = 8032,    // lParam: -9
    WM_REPAIR_DONE = 8033,
    WM_GPS_CLEAR = 8034,
    WM_GSENSOR_DATA = 8035,   // payload: the scaled G-sensor samples
    WM_GSENSOR_INFO = 8036,   // payload: the 7-byte G-sensor header (size 0: no data)
    WM_PLAY_POSITION = 8037,  // lParam: frame number
    WM_PLAY_LENGTH = 8038,    // lParam: total frames
    WM_PLAY_LENGTH_APPLY = 8039,
    WM_GSENSOR_CLOSED = 8040,
    WM_MAP_CLOSED = 8041,
    WM_MAP_DBLCLK = 8042,
    WM_SOURCE_CLOSED = 8043,
    WM_JOB_STARTED = 8044,
};
