#pragma once
// JPEG pictures shaped as the camera stores its frames.
#include "support/AviBuilder.h"

namespace zrtest {

// The camera's frame form of a JPEG: start of image, an 18-byte "AVI1" APP0,
// then the picture's own segments without APPn, COM and Huffman tables.
// Empty when `jpeg` is not a JPEG. The picture must use the standard tables.
Bytes CameraFrameFromJpeg(const Bytes& jpeg);

Bytes TestDataFile(const std::string& name);

}  // namespace zrtest
