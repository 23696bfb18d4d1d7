// The worker's dispatch and the frame that every card job shares.
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "storage/CSourceBoxCtx.h"

CSourceBoxCtx::Job CSourceBoxCtx::JobFor(int32_t code)
{
    switch (code) {
    case AVI_EVENT_RECORD_BY_GROUP: return &CSourceBoxCtx::FATSaveByGroup;
    case AVI_EVENT_DELETE_BY_GROUP: return &CSourceBoxCtx::DeleteByGroup;
    case AVI_EVENT_UNLOCK_BY_GROUP: return &CSourceBoxCtx::UnlockByGroup;
    case AVI_EVENT_REPAIR_BY_GROUP: return &CSourceBoxCtx::RepairByGroup;
    case AVI_EVENT_KML_BY_GROUP: return &CSourceBoxCtx::KMLByGroup;
    default: return nullptr;  // no job: the worker just ends
    }
}

// Polls every 100 ms until m_threadHandle is set. The handle is tested before Running(), so a
// handle already set gives true even for a stopped job; false means the job stopped first, and
// KMLByGroup then returns without calling EndJob.
bool CSourceBoxCtx::WaitForThreadHandle(const char* line)
{
    while (!m_threadHandle) {
        if (!Running())
            return false;
        platform::Trace("%s", line);
        platform::Sleep(100);
    }
    return true;
}

void CSourceBoxCtx::EndJob()
{
    m_running = 1;
    m_jobCode = AVI_EVENT_NONE;
    m_groupCount = 0;
    m_jobReported = true;
    // Posted last, so the owner finds the job code and group count already cleared when it handles
    // the message.
    PostToOwner(WM_JOB_DONE, 0);
}
