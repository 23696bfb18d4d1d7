// The KML job: one track file per job record from the GPS data of its recordings.
#include <cstdio>

#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/KmlExport.h"

namespace {

// Points of every whole record with a fix; a trailing partial record is left out.
void AddGpsPoints(KmlExport& kml, ZRAVICodecInstance& sideData)
{
    uint32_t size = 0;
    GpsRecord* records = sideData.ReadGpsData(&size);
    if (!records)
        return;
    for (uint32_t i = 0; i < size / sizeof(GpsRecord); ++i)
        kml.AddRecord(records[i]);
    sideData.FreeData(records);
}

}  // namespace

bool CSourceBoxCtx::KMLByGroup()
{
    if (!WaitForThreadHandle("CSourceBoxCtx::KMLByGroup - Thread is not IsActive\n"))
        return false;
    if (!m_sideData) {
        platform::Trace("CSourceBoxCtx::KMLByGroup - player_inst==NULL");
        return false;
    }
    PostToOwner(WM_JOB_PROGRESS, 0);
    ZRAVICodecInstance* open = nullptr;
    bool allWritten = true;
    for (int g = 0; g < m_groupCount; ++g) {
        if (!WriteKmlFile(m_groupJobs[g], open))
            allWritten = false;
        PostToOwner(WM_JOB_PROGRESS, 0);
        if (!Running()) {
            platform::Trace("FATSaveByGroup - !m_running 5\n");
            break;
        }
    }
    m_sideData->CloseSideData(open);
    if (!allWritten) {
        ShowMessage(kDiskFullText, kDiskFullFallback);
        return false;  // the owner hears of a failed export, not of success
    }
    EndJob();
    return true;
}

// One group's file; false when it could not be created or written whole, in
// which case nothing of it is left behind. `open` is the side data opened last.
bool CSourceBoxCtx::WriteKmlFile(const SaveJobRecord& record, ZRAVICodecInstance*& open)
{
    const std::string path = OutputBase(record) + ".kml";
    KmlExport kml;
    if (!kml.Create(path)) {
        platform::Trace("CSourceBoxCtx::KMLByGroup - cannot create %s\n", path.c_str());
        return false;
    }
    kml.BeginPlacemark(KmlText(record));
    for (int i = 0; i < record.count; ++i) {
        m_sideData->CloseSideData(open);
        open = m_sideData->OpenSideData(record.first + i);
        if (!open)
            platform::Trace("CSourceBoxCtx::KMLByGroup - codec==NULL , index = %d \n", i);
        else
            AddGpsPoints(kml, *open);
        if (!Running()) {
            platform::Trace("CSourceBoxCtx::KMLByGroup - !m_running 4\n");
            break;
        }
    }
    kml.EndPlacemark();
    if (kml.Close())
        return true;
    platform::Trace("CSourceBoxCtx::KMLByGroup - %s not written whole\n", path.c_str());
    std::remove(path.c_str());
    return false;
}
