#include "app/dialogs/FirmwareFile.h"

#include <algorithm>
#include <fstream>

namespace app {

namespace {

// Reads up to `n` bytes from `at` of the file at `path`, opened read-only; none
// when it does not open or the file is larger than the firmware may be.
std::optional<std::vector<uint8_t>> ReadPart(const std::string& path, int64_t at, int64_t n, int64_t& fileBytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    fileBytes = static_cast<int64_t>(in.tellg());
    if (fileBytes < 0 || fileBytes > kFirmwareMaxBytes)
        return std::nullopt;
    const int64_t take = std::max<int64_t>(0, std::min(n, fileBytes - at));
    std::vector<uint8_t> bytes(static_cast<size_t>(take));
    in.seekg(at);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), take))
        return std::nullopt;
    return bytes;
}

uint32_t WordSum(const std::vector<uint8_t>& bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2)
        sum += uint32_t(bytes[i]) | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0u);
    return sum;
}

}  // namespace

uint32_t FirmwareChecksum(const std::string& path, ChecksumPart part)
{
    int64_t fileBytes = 0;
    const bool body = part == ChecksumPart::kBody;
    const std::optional<std::vector<uint8_t>> bytes =
        ReadPart(path, body ? kFirmwareBodyStart : 0, body ? kFirmwareBodyBytes : kFirmwareMaxBytes, fileBytes);
    if (!bytes || fileBytes < kFirmwareMinBytes)
        return 0;
    return WordSum(*bytes);
}

std::optional<std::vector<uint8_t>> ReadFirmwareImage(const std::string& path)
{
    int64_t fileBytes = 0;
    std::optional<std::vector<uint8_t>> bytes = ReadPart(path, 0, kFirmwareMaxBytes, fileBytes);
    if (bytes)
        bytes->resize((bytes->size() + 511) / 512 * 512, 0);
    return bytes;
}

}  // namespace app
