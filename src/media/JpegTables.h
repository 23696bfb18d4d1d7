#pragma once
// The standard Huffman tables of the JPEG standard (Annex K.3) as one DHT
// segment: the camera's frames carry none, so every stand-alone JPEG made of
// one gets these.
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kStandardDhtSize = 420;

// FF C4, length 418, then luminance DC, chrominance DC, luminance AC, chrominance AC.
const std::array<uint8_t, kStandardDhtSize>& StandardDhtSegment();
