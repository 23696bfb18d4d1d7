/*
 * Forwards the frame conversion to zrcam and loads files by name from the test data directory.
 */
#include "support/JpegFixtures.h"

#include "CameraPicture.h"

namespace zrtest {

Bytes CameraFrameFromJpeg(const Bytes& jpeg) { return zrcam::CameraFrameFromJpeg(jpeg); }

Bytes TestDataFile(const std::string& name) { return ReadFile(std::string(ZRPLAY_TEST_DATA_DIR) + "/" + name); }

}  // namespace zrtest
