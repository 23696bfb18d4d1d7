#pragma once
// The sound format of a card recording, as its header sector states it. Every
// audio chunk holds one second of mono IMA-ADPCM in 256-byte blocks, at one of
// the camera's two rates.
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kCardSoundRate = 16160;     // 32 blocks a chunk
inline constexpr int32_t kCardHalfSoundRate = 8080;  // 16 blocks a chunk

// The samples per second of the header's audio stream ("strh" "auds" and its
// "strf" inside "hdrl"); kCardSoundRate when the header states no rate the
// camera writes, so that such a recording is handled as cards always were.
int32_t RecordingSoundRate(const uint8_t* header, size_t size);
