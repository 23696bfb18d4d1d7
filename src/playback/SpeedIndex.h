#pragma once
// Playback speeds: an index 0..8 into three tables, 4 being normal speed. The
// factor multiplies every presentation time (5.0 shows a recording five times
// slower); the label code is what the on-screen text and the frame records carry.
#include <cstdint>

namespace speed {

inline constexpr int32_t kCount = 9;
inline constexpr int32_t kNormal = 4;

// Doubles exactly as the player has always used them (0.33, not one third), so
// that truncations of scaled times and frame counts come out the same.
inline constexpr double kFactor[kCount] = {5.0, 4.0, 3.0, 2.0, 1.0, 0.5, 0.33, 0.25, 0.2};
inline constexpr int32_t kLabelCode[kCount] = {9, 8, 7, 6, 1, 2, 3, 4, 5};
// Texts of label codes 0..9; code 0 is never used.
inline constexpr const char* kLabelText[10] = {"X0", "X1", "X2", "X3", "X4", "X5", "X1/2", "X1/3", "X1/4", "X1/5"};

inline constexpr bool IsValid(int32_t index) { return static_cast<uint32_t>(index) < kCount; }

// The factor of a valid index; normal speed for anything else.
inline constexpr double Factor(int32_t index) { return IsValid(index) ? kFactor[index] : 1.0; }

// The unit that scales the ring limits: 1 at normal and slower speeds, 2..5 at the fast ones.
inline constexpr int32_t Unit(int32_t index) { return index > 3 ? index - 3 : 1; }

}  // namespace speed
