#pragma once
// A channel's video queue: its data area stages the compressed frames
// (3 MiB, the producer wrapping at 768 KiB).
#include "playback/CLockedBuffer2.h"

class CVBuffer2 final : public CLockedBuffer2 {
public:
    static constexpr int32_t kAreaSize = 3145728;
    static constexpr int32_t kWrapLimit = 786432;
    static constexpr int32_t kReserve = 262144;

    // The video queue holds MJPEG frames of either kind.
    static bool Accepts(int32_t ftype) { return ftype == ft_mjpeg || ftype == ft_video2; }
};
