#pragma once
// One recording laid out as the camera writes it into its 128 MiB slot: the
// header sector, video and sound chunks on 512-byte boundaries, the index, and
// the IQ, G-sensor and GPS blocks at their fixed places near the slot's end.
#include <cstdint>
#include <string>
#include <vector>

#include "CameraPicture.h"
#include "storage/SideData.h"
#include "storage/ZrTime.h"
#include "storage/ZrfsCardLayout.h"

namespace zrcam {

struct RecordingPlan {
    int width = 640;
    int height = 480;
    bool twoCameras = false;
    int fps = 30;
    // Video chunks in each second, each second followed by one audio chunk.
    // Empty: `seconds` full seconds.
    std::vector<int> framesPerSecond;
    int seconds = 3;
    int audioRate = 16160;  // 16160 (32 blocks a chunk) or 8080 (16 blocks)
    ZrTime time{24, 5, 17, 8, 30, 0};
    uint8_t group = 1;
    uint8_t gains[3] = {3, 3, 3};
    // Index positions of video chunks that the index lists twice in a row.
    std::vector<int> repeatedFrames;
    bool gps = true;
    double latitude = 52.5163;  // start of the track, decimal degrees
    double longitude = 13.3777;
    double headingDeg = 45;
    double speedKmh = 50;
    bool gsensor = true;
    bool iq = true;
    int quality = 6;
    // Every frame shows frame 0's picture, encoded once.
    bool still = false;
    // Frames shown all white, each with a click in the sound at its time; with
    // any, the sound is silence beside the clicks (to measure sound against
    // picture). Empty: a steady tone.
    std::vector<int> flashFrames;
    // The header counts no frames, as a recording cut off by a power loss
    // leaves it; its chunks are all there, so a repair can index them.
    bool damaged = false;
};

struct SlotPiece {
    uint64_t offset;  // from the slot's start
    std::vector<uint8_t> bytes;
};

struct SlotLayout {
    std::vector<SlotPiece> pieces;
    uint32_t videoEntries = 0;  // index entries of video, repeats included
    uint32_t chunkBytes = 0;    // bytes from 512 to the index
    std::vector<GpsRecord> gps;
    std::vector<GSensorSample> gsensor;
    std::string error;  // set when the recording does not fit its slot
};

// Lays the recording out; `error` says why when it does not fit its slot.
SlotLayout BuildRecordingSlot(const RecordingPlan& plan);
// Whether chunks and index end before the slot's first side block.
bool FitsSlot(uint64_t chunkBytes, uint64_t indexEntries);

// The G-sensor and GPS records a plan produces, without the pictures.
std::vector<GpsRecord> TrackFor(const RecordingPlan& plan);
std::vector<GSensorSample> GSensorFor(const RecordingPlan& plan);

}  // namespace zrcam
