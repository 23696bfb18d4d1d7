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

enum class LockResult { kDone, kReadFailed, kWriteFailed };

LockResult UnlockGroups(CardJobVolume& volume, int64_t tablePosition, const SaveJobRecord* records, int count)
{
    const int64_t at = tablePosition + zrfs::kLockMapOffset;
    zrfs::LockMap map;
    if (!volume.ReadAt(at, &map, sizeof map))
        return LockResult::kReadFailed;
    ClearGroupLocks(map, records, count);
    volume.Allow(at, at + int64_t(sizeof map));
    return volume.WriteAt(at, &map, sizeof map) ? LockResult::kDone : LockResult::kWriteFailed;
}

}  // namespace

bool CSourceBoxCtx::DeleteByGroup()
{
    if (!WaitForThreadHandle("DeleteByGroup Thread is not IsActive\n"))
        return false;
    CardJobVolume volume;
    if (!volume.OpenCard(m_devicePath, m_owner))
        return false;
    switch (UnlockGroups(volume, m_fileTablePos, m_groupJobs, m_groupCount)) {
    case LockResult::kReadFailed: return false;
    case LockResult::kWriteFailed: PostToOwner(WM_JOB_DONE, 0); return false;
    case LockResult::kDone: break;
    }
    static const uint8_t kZeros[zrfs::kSectorSize] = {};
    for (int i = 0; m_groupJobs && i < m_groupCount && Running(); ++i) {
        if (m_jobList.empty())
            return false;
        GroupCursor cursor(m_groupJobs[i], m_jobList);
        for (FileEntry* entry; Running() && (entry = cursor.Next());) {
            const int64_t slot = volume.SlotOf(m_fileTablePos, *entry);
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
    volume.Close();
    m_owner->ResetFirstChannelQueues();
    EndJob();
    return true;
}

bool CSourceBoxCtx::UnlockByGroup()
{
    if (!WaitForThreadHandle("UnlockByGroup Thread is not IsActive\n"))
        return false;
    CardJobVolume volume;
    if (!volume.OpenCard(m_devicePath, m_owner))
        return false;
    switch (UnlockGroups(volume, m_fileTablePos, m_groupJobs, m_groupCount)) {
    case LockResult::kReadFailed: return false;
    case LockResult::kWriteFailed: PostToOwner(WM_JOB_DONE, 0); return false;
    case LockResult::kDone: break;
    }
    volume.Close();
    m_owner->ResetFirstChannelQueues();
    EndJob();
    return true;
}
