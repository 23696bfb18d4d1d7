#include "storage/CSourceBoxCtx.h"

#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "platform/VirtualMemory.h"
#include "storage/AviExportFile.h"
#include "storage/ZrfsCardLayout.h"

CSourceBoxCtx::CSourceBoxCtx(CSourceOwner* owner) : CSourceCtx(owner) {}

CSourceBoxCtx::~CSourceBoxCtx()
{
    Stop(10000);
    delete[] m_workBuffer;
    delete[] m_secondReadBuffer;
    platform::VirtualRelease(m_directory, zrfs::kFileTableSize);
    ReleaseDetachedDirectories();
    CloseDevice();
}

bool CSourceBoxCtx::SetGroupJob(const SaveJobRecord* records, int count, int32_t code)
{
    if (JobRunning())
        return true;  // the running job keeps its records
    ReleaseWorker();  // nothing reads the job below any more
    const int n = records && count > 0 ? count : 0;
    m_jobRecords.assign(records, records + n);
    m_groupJobs = n > 0 ? m_jobRecords.data() : nullptr;
    m_groupCount = n;
    m_jobCode = code;
    return true;
}

bool CSourceBoxCtx::Start()
{
    // A second worker would share the lists, the device and the job with the
    // first. One that has told the owner its job is over is only returning.
    if (JobRunning())
        return false;
    ReleaseWorker();
    // After a Stop the data start is gone: scan again rather than run on a stale one.
    const bool scanned = IsDeviceOpen() && m_dataOffset != 0;
    if (m_jobCode != AVI_EVENT_KML_BY_GROUP && !scanned && !ScanCard())
        return false;
    if (!m_mainList.empty())
        m_jobList = m_mainList;
    m_workerAlive = true;
    m_jobReported = false;
    m_threadHandle = true;
    if (!CMyThread::Start()) {
        m_workerAlive = false;
        m_threadHandle = false;
        return false;
    }
    return true;
}

void CSourceBoxCtx::ReleaseWorker()
{
    if (m_threadHandle) {
        CMyThread::Stop(INFINITE);
        m_threadHandle = false;
    }
}

int CSourceBoxCtx::Stop(uint32_t ms)
{
    const int result = CMyThread::Stop(ms);  // joined: nothing below runs under the worker
    m_threadHandle = false;
    m_workerAlive = false;
    m_jobCode = AVI_EVENT_NONE;
    m_groupCount = 0;
    m_groupJobs = nullptr;
    m_jobRecords.clear();
    m_mainList.clear();
    m_indexEntries.clear();
    m_dataOffset = 0;
    m_current = nullptr;
    DetachDirectory();
    return result;
}

void CSourceBoxCtx::Close()
{
    Stop(10000);
    CloseDevice();
}

int CSourceBoxCtx::Run()
{
    const int32_t code = m_jobCode;
    platform::Trace("CSourceBoxCtx: thread start...%s\n", AviEventName(code));
    if (const Job job = JobFor(code); job && !(this->*job)()) {
        m_jobReported = true;
        PostToOwner(WM_SOURCE_ERROR, -9);
    }
    platform::Trace("CSourceBoxCtx: thread quit!\n");
    m_workerAlive = false;
    return 0;
}

bool CSourceBoxCtx::PostToOwner(uint32_t message, intptr_t lParam)
{
    return m_owner && m_owner->PostToOwner(message, lParam);
}

intptr_t CSourceBoxCtx::SendToOwner(uint32_t message, intptr_t lParam)
{
    return m_owner ? m_owner->SendToOwner(message, lParam) : 0;
}

// The list entries point into the directory buffer, so a buffer that a list may
// still use is set aside, never freed; the next scan frees it.
void CSourceBoxCtx::DetachDirectory()
{
    if (m_directory)
        m_detachedDirectories.push_back(m_directory);
    m_directory = nullptr;
}

// A directory set aside serves the next scan, which reads the whole table over
// it: mapping a new one and unmapping the old would cost a job more than its
// scan's reads (an unmapping reaches every processor the program's threads ran
// on). The others are freed.
void CSourceBoxCtx::ReuseDetachedDirectory()
{
    if (!m_directory && !m_detachedDirectories.empty()) {
        m_directory = m_detachedDirectories.back();
        m_detachedDirectories.pop_back();
    }
    ReleaseDetachedDirectories();
}

void CSourceBoxCtx::ReleaseDetachedDirectories()
{
    for (FileEntry* directory : m_detachedDirectories)
        platform::VirtualRelease(directory, zrfs::kFileTableSize);
    m_detachedDirectories.clear();
}
