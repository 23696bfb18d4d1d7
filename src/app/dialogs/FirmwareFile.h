#pragma once
// The firmware image file the toolbox uploads: its two word sums and its bytes,
// read through a handle opened for reading only. Plain code, no Qt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Sizes a firmware file may have; any other has no sum.
inline constexpr int64_t kFirmwareMinBytes = 0xA0000;   // 655,360
inline constexpr int64_t kFirmwareMaxBytes = 0x800000;  // 8,388,608
// The body: 0x9F000 bytes from byte 4096.
inline constexpr int64_t kFirmwareBodyStart = 4096;
inline constexpr int64_t kFirmwareBodyBytes = 0x9F000;

enum class ChecksumPart { kBody, kWhole };

// The 32-bit sum of the little-endian 16-bit words of the whole file, or of its
// body (an odd file counts a zero byte after its end); 0 when the file cannot
// be read or its size lies outside kFirmwareMinBytes..kFirmwareMaxBytes.
uint32_t FirmwareChecksum(const std::string& path, ChecksumPart part);

// The whole file padded with zeros to the next multiple of 512 bytes; none when
// it cannot be read or is larger than kFirmwareMaxBytes.
std::optional<std::vector<uint8_t>> ReadFirmwareImage(const std::string& path);

}  // namespace app
