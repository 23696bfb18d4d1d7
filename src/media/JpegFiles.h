#pragma once
// Stand-alone JPEG files made from the camera's frames and from encoded pictures.
//
// The camera's MJPEG frames begin with the start-of-image marker and an "AVI1"
// APP0 segment and carry no Huffman tables; a file made of one gets a JFIF APP0
// (and, with a position, an EXIF block) and the standard tables instead.
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a JPEG's picture data begin once its leading APPn and COM segments are
// left out (found by walking their length fields); 0 when the bytes are not a
// JPEG or end inside those segments.
size_t JpegPictureStart(const uint8_t* data, size_t size);

// The JFIF head, the standard tables, then the frame after its leading segments.
// False (and nothing written) for bytes that are not a JPEG, or when the file
// cannot be written.
bool SaveJPEG(const uint8_t* frame, size_t size, const char* path);

// The bytes as they are. False when the file cannot be written.
bool SaveJPEG2(const uint8_t* bytes, size_t size, const char* path);

struct JpegGpsPosition {
    double latitude;   // decimal degrees, north positive
    double longitude;  // decimal degrees, east positive
    double speedKmh;
};

// The 202 bytes in front of the tables: start of image, JFIF APP0 and an EXIF
// APP1 holding a GPS directory with the position.
std::vector<uint8_t> ExifGpsHead(const JpegGpsPosition& gps);

// A JPEG with an EXIF GPS block: 0 written, -1 not written (or not a JPEG),
// 1 written but the file did not close cleanly.
int SaveExifJPEG(const uint8_t* picture, size_t size, const JpegGpsPosition& gps, const char* path);
