/*
 * Manages the data area, sync event and record list behind a frame queue. Init builds them and
 * leaves the queue stopped; BeginWriting then sets it running and points the producer's record at
 * the area.
 */
#include "playback/CBuffer2.h"

#include <cstring>

#include "platform/VirtualMemory.h"

CBuffer2::~CBuffer2()
{
    ReleaseArea();
    m_evn_sync.reset();
    EmptyList();
}

bool CBuffer2::Init(int32_t size, int32_t reserve, int32_t sync)
{
    ReleaseArea();
    if (size > 0) {
        m_area = static_cast<uint8_t*>(platform::VirtualCommit(static_cast<size_t>(size)));
        // A failed commit records size 0, so the bound never exceeds real memory. A size of 0 or
        // less leaves no area, and Init answers false.
        m_areaSize = m_area.load() ? size : 0;
    }
    if (!m_evn_sync)
        m_evn_sync = std::make_unique<platform::Event>(true, false);
    else
        m_evn_sync->Reset();
    m_state = kStopped;
    m_sync = sync;
    m_reserve = reserve;
    EmptyList();
    return m_area.load() && m_evn_sync;
}

void CBuffer2::Stop() { SignalIfSync(); }

bool CBuffer2::BeginWriting(_frame_t* out, bool emptyList)
{
    // The state becomes running even without an area; only the result tells the caller.
    m_state = kRunning;
    if (emptyList)
        EmptyList();
    out->fdata = m_area.load();
    out->fsize = 0;
    out->ftype = ft_none;
    out->freserved = 0;
    out->ftime = 0;
    std::memset(out->gps_reserved, 0, sizeof out->gps_reserved);
    return out->fdata != nullptr;
}

void CBuffer2::StopAndEmpty()
{
    m_state = kStopped;
    EmptyList();
}

void CBuffer2::SignalIfSync()
{
    if (m_sync.load() && m_evn_sync)
        m_evn_sync->Set();
}

void CBuffer2::EmptyList()
{
    m_list.clear();
    m_count = 0;
}

void CBuffer2::ReleaseArea()
{
    // The release needs the old pointer and size, so both are cleared afterwards.
    platform::VirtualRelease(m_area.load(), static_cast<size_t>(m_areaSize.load()));
    m_area = nullptr;
    m_areaSize = 0;
}
