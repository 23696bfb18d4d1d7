// The delete and unlock jobs: lock bytes of locked groups cleared in the lock
// map, and for delete the header sector of each chosen recording erased, so that
// neither the camera nor the player sees it any more.
#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/CardJobVolume.h"
#include "storage/GroupCursor.h"
#include "storage/GroupLocks.h"

namespace {

// The start both jobs share: the volume opened and the locked groups' lock
// bytes cleared. False on failure; a lock map that could not be written back
// still ends the job towards the owner.
bool OpenAndUnlock(CardJobVolume& volume, const std::string& path, CSourceOwner* owner, int64_t dataStart,
                   const SaveJobRecord* records, int count, const std::vector<FileEntry*>& list)
{
    if (!volume.OpenCard(path, owner))
        return false;
    const int64_t at = dataStart + zrfs::kLockMapOffset;
    zrfs::LockMap map;
    if (!volume.ReadAt(at, &map, sizeof map))
        return false;
    ClearGroupLocks(map, records, count, list);
    volume.Allow(at, at + int64_t(sizeof map));
    if (volume.WriteAt(at, &map, sizeof map))
        return true;
    if (owner)
        owner->PostToOwner(WM_JOB_DONE, 0);
    return false;
}

}  // namespace

bool CSourceBoxCtx::DeleteByGroup()
{
    if (!WaitForThreadHandle("DeleteByGroup Thread is not IsActive\n"))
        return false;
    // Nothing is written unless every record names the recordings it was made
    // for: a header erased is a recording lost.
    if (!RecordsMatchList(m_groupJobs, m_groupCount, m_jobList)) {
        platform::Trace("DeleteByGroup: a job record does not match the card's list\n");
        return false;
    }
    CardJobVolume volume;
    if (!OpenAndUnlock(volume, m_devicePath, m_owner, m_dataStart, m_groupJobs, m_groupCount, m_jobList))
        return false;
    static const uint8_t kZeros[zrfs::kSectorSize] = {};
    for (int i = 0; m_groupJobs && i < m_groupCount && Running(); ++i) {
        if (m_jobList.empty())
            return false;
        GroupCursor cursor(m_groupJobs[i], m_jobList);
        for (FileEntry* entry; Running() && (entry = cursor.Next());) {
            const int64_t slot = volume.SlotOf(m_dataStart, *entry);
            if (slot < 0) {
                platform::Trace("DeleteByGroup: entry %d has no slot on the card\n", entry->tablePosition);
                continue;
            }
            volume.Allow(slot, slot + zrfs::kSectorSize);
            if (!volume.WriteAt(slot, kZeros, zrfs::kSectorSize))
                return false;
            PostToOwner(WM_JOB_PROGRESS, 0);
        }
    }
    // Done is only said once the card holds the erasures; a flush that fails
    // ends the job as a failed header write does.
    if (!volume.Flush())
        return false;
    volume.Close();
    if (m_owner)
        m_owner->ResetFirstChannelQueues();
    EndJob();
    return true;
}

bool CSourceBoxCtx::UnlockByGroup()
{
    if (!WaitForThreadHandle("UnlockByGroup Thread is not IsActive\n"))
        return false;
    if (!RecordsMatchList(m_groupJobs, m_groupCount, m_jobList)) {
        platform::Trace("UnlockByGroup: a job record does not match the card's list\n");
        return false;  // nothing unlocked is no unlock done
    }
    CardJobVolume volume;
    if (!OpenAndUnlock(volume, m_devicePath, m_owner, m_dataStart, m_groupJobs, m_groupCount, m_jobList))
        return false;
    // The lock map's write is the job's only one: a flush that fails ends it as
    // that write's failure does.
    if (!volume.Flush()) {
        PostToOwner(WM_JOB_DONE, 0);
        return false;
    }
    volume.Close();
    if (m_owner)
        m_owner->ResetFirstChannelQueues();
    EndJob();
    return true;
}
