#pragma once
// The frame record that the player hands to the queues and to the outputs.
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are laid out little-endian");

// Values of _frame_t::ftype.
enum FrameType : int32_t {
    ft_none = 0,
    ft_mjpeg = 16,     // MJPEG video frame
    ft_video2 = 32,    // the second video kind; the video queue takes it like 16
    ft_imaadpcm = 48,  // IMA-ADPCM audio
};

// Values of _frame_t::gps_state.
enum FrameGpsState : int32_t {
    gps_nothing_new = 0,
    gps_fix = 1,  // latitude, longitude, speed and heading are valid
    gps_no_fix = 2,
    gps_clear = 3,  // clear the route display
};

#pragma pack(push, 1)
// Offsets are those of a 64-bit build, where fdata takes 8 bytes.
struct _frame_t {
    uint8_t* fdata;           // [0x00] the frame's bytes, inside a queue's data area; null = none
    int32_t fsize;            // [0x08] bytes at fdata
    int32_t ftype;            // [0x0C] FrameType
    int32_t freserved;        // [0x10] unused; cleared by Start and Reset
    int32_t fspeed;           // [0x14] speed label: 1 normal, 2-5 faster, 6-9 slower
    int64_t ftime;            // [0x18] video: wall-clock seconds since 1970; audio: time stamp in ns
    uint8_t gps_reserved[4];  // [0x20] cleared by Start and Reset
    uint8_t gps_reserved2;    // [0x24]
    int32_t gps_state;        // [0x25] video only: FrameGpsState
    uint32_t frame_no;        // [0x29] video only: index of the frame in its recording
    double latitude;          // [0x2D] video only, valid with gps_fix
    double longitude;         // [0x35]
    double speed;             // [0x3D] km/h
    double heading;           // [0x45]
};                            // [0x4D]
#pragma pack(pop)
static_assert(sizeof(_frame_t) == sizeof(uint8_t*) + 69, "_frame_t is 69 bytes behind its data pointer");
