// The repair job: each chosen recording's index and frame counts rebuilt from
// the chunks in its slot.
#include <algorithm>

#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/CardJobVolume.h"
#include "storage/SlotRepair.h"

namespace {

bool Chosen(const FileEntry& entry, const SaveJobRecord* records, int count)
{
    return records && std::any_of(records, records + std::max(count, 0),
                                  [&](const SaveJobRecord& r) { return r.entry == entry.tablePosition; });
}

}  // namespace

bool CSourceBoxCtx::RepairByGroup()
{
    SendToOwner(WM_JOB_PROGRESS, 0);
    CardJobVolume volume;
    if (!volume.OpenCard(m_devicePath, m_owner))
        return false;
    bool stopped = false;
    for (FileEntry* entry : m_jobList) {
        if (!Chosen(*entry, m_groupJobs, m_groupCount))
            continue;
        const int64_t slot = volume.SlotOf(m_dataStart, *entry);
        if (slot < 0) {
            platform::Trace("RepairByGroup: entry %d has no slot on the card\n", entry->tablePosition);
            continue;
        }
        SlotRepair repair(volume, slot, entry->fps, [this] { return Running(); });
        const SlotRepair::Result result = repair.Run();
        if (result == SlotRepair::Result::kFailed)
            return false;
        if (result == SlotRepair::Result::kStopped) {
            stopped = true;
            break;
        }
        if (result == SlotRepair::Result::kRepaired) {
            entry->totalFrames = repair.VideoFrames();
            entry->noFrames = entry->totalFrames == 0 ? 1 : 0;
        }
        SendToOwner(WM_JOB_PROGRESS, 0);
    }
    // Stopped or not, what was rewritten must be on the card before the job ends;
    // a flush that fails is a failed write.
    if (!volume.Flush())
        return false;
    volume.Close();
    if (!stopped)
        PostToOwner(WM_REPAIR_DONE, 0);
    EndJob();
    return true;
}
