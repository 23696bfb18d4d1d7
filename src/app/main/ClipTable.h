#pragma once
// The main window's clip table: one row per recording of the loaded list, the
// groups of consecutive recordings they form, and the texts the group list and
// the timeline grid show for them. No widgets: the window only copies the texts.
#include <cstdint>
#include <string>
#include <vector>

#include "playback/ZRFileInfo.h"
#include "storage/ZrTime.h"

namespace app {

#pragma pack(push, 1)
struct CLIP_ITEM {
    int64_t start;          // [0x00] recording time, seconds since 1970 (local standard time)
    int64_t end;            // [0x08] start + whole seconds of frames; 0 without frames
    int64_t timelineStart;  // [0x10] where the recording begins on its group's timeline
    int64_t timelineEnd;    // [0x18] timelineStart + whole seconds; 0 without frames
    double fraction;        // [0x20] the part of a second past the whole seconds
    int32_t firstOfGroup;   // [0x28] own list index when it begins a group, else 0
    int32_t group;          // [0x2C] 0-based group, the group list's row
    uint8_t lockFlags;      // [0x30] the card entry's attribute byte; 0 for disk files
    uint8_t entryByte;      // [0x31] the card's file-table position (disk files: header byte)
    double duration;        // [0x32] end - start
    uint8_t noFrames;       // [0x3A] nonzero: damaged
    uint8_t resolution;     // [0x3B] 1 HD, 2 VGA, 3 NTSC, 4 PAL, 5 2CH, 6 WVGA
    uint16_t sizeMiB;       // [0x3C]
    uint8_t groupKey;       // [0x3E] low byte of the group key
    uint32_t frames;        // [0x3F]
};
#pragma pack(pop)
static_assert(sizeof(CLIP_ITEM) == 67, "CLIP_ITEM is 67 bytes");

// Lock bits of the attribute byte; either one locks the recording.
inline constexpr uint8_t kLockManual = 0x02;
inline constexpr uint8_t kLockEvent = 0x08;
inline bool IsLocked(const CLIP_ITEM& clip) { return (clip.lockFlags & (kLockManual | kLockEvent)) != 0; }

// One row of the group list.
struct ClipGroup {
    int32_t firstClip = 0;  // list index of the group's first recording
    int32_t clipCount = 0;
    int64_t length = 0;    // seconds from the first recording's start to the last one's end
    uint64_t sizeMiB = 0;  // summed sizes
};

class ClipTable {
public:
    // The table holds this many rows; a longer list is cut there.
    static constexpr int kCapacity = 256;

    // Builds the rows and groups of `files` in list order. Answers false when
    // the list was longer than the table and only its first kCapacity
    // recordings were taken.
    bool Fill(const std::vector<ZRFileInfo>& files);
    void Clear();

    int Count() const { return static_cast<int>(m_clips.size()); }
    // The last clip index: Count() - 1, -1 with nothing loaded.
    int LastIndex() const { return Count() - 1; }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    const CLIP_ITEM& Clip(int index) const { return m_clips.at(index); }
    const std::vector<ClipGroup>& Groups() const { return m_groups; }
    // The recording time as the camera wrote it.
    const ZrTime& RecordedTime(int index) const { return m_times.at(index); }
    // 1-based place of the recording in its group.
    int PlaceInGroup(int index) const;

private:
    void AddClip(const ZRFileInfo& file);
    void ComputeGroupLengths();

    std::vector<CLIP_ITEM> m_clips;
    std::vector<ZrTime> m_times;
    std::vector<ClipGroup> m_groups;
};

// The row's fields as computed from a list entry, before grouping.
CLIP_ITEM MakeClip(const ZRFileInfo& file);
// Whether `clip` begins a new group after `previous`.
bool BeginsGroup(const CLIP_ITEM& previous, const CLIP_ITEM& clip);

}  // namespace app
