/*
 * Turns a list of recordings into table rows and gathers consecutive rows into groups. Filling
 * clears the old content, appends row by row, since a new row is compared with the one before it,
 * and measures the groups last, once their clip counts are final. Times run parallel to clips,
 * while groups refer to clips by index.
 */
#include "app/main/ClipTable.h"

#include <algorithm>

namespace app {

namespace {

// Whole seconds and the rest of `frames` at `fps`; a rate of 0 (a damaged
// record) counts as no time at all rather than dividing by it.
void SplitDuration(uint32_t frames, uint8_t fps, int64_t& whole, double& fraction)
{
    whole = 0;
    fraction = 0.0;
    if (frames == 0 || fps == 0)
        return;
    const double seconds = static_cast<double>(frames) / fps;
    whole = static_cast<int64_t>(frames / fps);
    fraction = seconds - static_cast<double>(whole);
}

}  // namespace

CLIP_ITEM MakeClip(const ZRFileInfo& file)
{
    CLIP_ITEM clip{};
    clip.start = ZrTimeToTime(file.time);
    int64_t whole = 0;
    SplitDuration(file.totalFrames, file.fps, whole, clip.fraction);
    // Without frames the end is 0, not the start. 1815 frames at 30 fps end 60 seconds after the
    // start and leave a fraction of 0.5.
    clip.end = file.totalFrames ? clip.start + whole : 0;
    clip.lockFlags = file.lock;
    clip.entryByte = file.tablePosition;
    clip.noFrames = file.noFrames;
    clip.resolution = file.resolution;
    clip.sizeMiB = file.sizeMiB;
    clip.groupKey = static_cast<uint8_t>(file.group & 0xFF);
    clip.frames = file.totalFrames;
    return clip;
}

bool BeginsGroup(const CLIP_ITEM& previous, const CLIP_ITEM& clip)
{
    // A leftover fraction counts as one more second of the previous clip: when that ends at 160
    // with 0.5 left over, a start at 163 (gap 2) can stay in its group, while 164 (gap 3) begins a
    // new one.
    const int64_t gap = clip.start - previous.end - (previous.fraction > 0 ? 1 : 0);
    return gap > 2 || clip.noFrames != 0 || clip.groupKey != previous.groupKey || IsLocked(clip) != IsLocked(previous);
}

bool ClipTable::Fill(const std::vector<ZRFileInfo>& files)
{
    Clear();
    const size_t taken = std::min(files.size(), static_cast<size_t>(kCapacity));
    for (size_t i = 0; i < taken; ++i)
        AddClip(files[i]);
    ComputeGroupLengths();
    return taken == files.size();
}

void ClipTable::Clear()
{
    m_clips.clear();
    m_times.clear();
    m_groups.clear();
}

void ClipTable::AddClip(const ZRFileInfo& file)
{
    CLIP_ITEM clip = MakeClip(file);
    const int index = Count();
    int64_t whole = 0;
    double fraction = 0.0;
    SplitDuration(clip.frames, file.fps, whole, fraction);
    if (index == 0 || BeginsGroup(m_clips.back(), clip)) {
        clip.group = static_cast<int32_t>(m_groups.size());
        clip.firstOfGroup = index;
        clip.timelineStart = clip.start;
        clip.timelineEnd = clip.frames ? clip.end : 0;
        m_groups.push_back(ClipGroup{index, 0, 0, 0});
    } else {
        const CLIP_ITEM& previous = m_clips.back();
        clip.group = previous.group;
        clip.firstOfGroup = 0;
        clip.timelineStart = previous.timelineEnd + (clip.fraction >= 0.1 ? 1 : 0);
        clip.timelineEnd = clip.frames ? clip.timelineStart + whole : 0;
    }
    ++m_groups.back().clipCount;
    m_clips.push_back(clip);
    m_times.push_back(file.time);
}

void ClipTable::ComputeGroupLengths()
{
    for (ClipGroup& group : m_groups) {
        const int64_t groupStart = m_clips[group.firstClip].start;
        for (int k = group.firstClip; k < group.firstClip + group.clipCount; ++k) {
            CLIP_ITEM& clip = m_clips[k];
            clip.duration = static_cast<double>(clip.end - clip.start);
            // Overwritten on each pass, so the last clip's end decides. If that clip has no
            // frames, its end of 0 makes the length negative, which GroupLengthText turns into
            // empty text.
            group.length = clip.end - groupStart;
            group.sizeMiB += clip.sizeMiB;
        }
    }
}

int ClipTable::PlaceInGroup(int index) const
{
    const CLIP_ITEM& clip = Clip(index);
    // Groups are unbroken runs of indices: with the first clip at 4, index 6 is place 3.
    return index - m_groups.at(clip.group).firstClip + 1;
}

}  // namespace app
