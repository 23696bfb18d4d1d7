#pragma once
// A channel's audio queue: its data area stages the IMA-ADPCM packets
// (441,000 bytes, the producer wrapping at 352,800).
#include "playback/CLockedBuffer2.h"

class CABuffer2 final : public CLockedBuffer2 {
public:
    static constexpr int32_t kAreaSize = 441000;
    static constexpr int32_t kWrapLimit = 352800;
    static constexpr int32_t kReserve = 262144;

    static bool Accepts(int32_t ftype) { return ftype == ft_imaadpcm; }
};
