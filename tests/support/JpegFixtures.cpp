#include "support/JpegFixtures.h"

namespace zrtest {

Bytes CameraFrameFromJpeg(const Bytes& jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return {};
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'A', 'V', 'I', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const uint8_t marker = jpeg[pos + 1];
        const size_t length = size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (marker == 0xDA) {  // start of scan: the rest is the picture
            out.insert(out.end(), jpeg.begin() + long(pos), jpeg.end());
            return out;
        }
        const bool drop = (marker & 0xF0) == 0xE0 || marker == 0xFE || marker == 0xC4;
        if (!drop)
            out.insert(out.end(), jpeg.begin() + long(pos), jpeg.begin() + long(pos + 2 + length));
        pos += 2 + length;
    }
    return {};
}

Bytes TestDataFile(const std::string& name) { return ReadFile(std::string(ZRPLAY_TEST_DATA_DIR) + "/" + name); }

}  // namespace zrtest
