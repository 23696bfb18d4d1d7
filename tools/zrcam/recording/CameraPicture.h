#pragma once
// Test pictures as the camera stores them: MJPEG with an "AVI1" APP0 and no
// Huffman tables (the standard ones apply), one camera or two side by side.
#include <cstdint>
#include <memory>
#include <vector>

namespace zrcam {

using Bytes = std::vector<uint8_t>;

// The camera's form of a JPEG that uses the standard Huffman tables: start of
// image, an 18-byte "AVI1" APP0, then the picture's own segments without APPn,
// COM and DHT. Empty when `jpeg` is not a JPEG.
Bytes CameraFrameFromJpeg(const Bytes& jpeg);

class CameraPictureMaker {
public:
    // Two cameras: the left half shows camera 1 (warm colours), the right half
    // camera 2 (cold colours). `quality` is FFmpeg's fixed quantiser (1 best).
    CameraPictureMaker(int width, int height, bool twoCameras, int quality = 6);
    ~CameraPictureMaker();
    CameraPictureMaker(const CameraPictureMaker&) = delete;
    CameraPictureMaker& operator=(const CameraPictureMaker&) = delete;

    // Frame `index`: a bar that moves with the frame number over each camera's
    // own background. Empty when the encoder fails.
    Bytes Frame(int index);
    // Frame `index` all white, both cameras.
    Bytes White(int index);
    bool Ok() const;

private:
    // Encodes the picture drawn into the frame as frame `index`.
    Bytes Encode(int index);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zrcam
