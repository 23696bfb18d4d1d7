#pragma once
// Base of a channel's frame queue: a data area the producer writes frame bytes
// into as a ring, a list of frame records, a sync event and a running state.
// The player stages frames in the data area and hands them straight on, so in
// practice the list stays empty; the derived queues add the lock.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include "platform/Event.h"
#include "playback/_frame_t.h"

class CBuffer2 {
public:
    static constexpr int32_t kStopped = -1;
    static constexpr int32_t kRunning = 0;

    CBuffer2() = default;
    virtual ~CBuffer2();
    CBuffer2(const CBuffer2&) = delete;
    CBuffer2& operator=(const CBuffer2&) = delete;

    // Replaces the data area by a fresh one of `size` bytes, makes (or resets)
    // the sync event, empties the list and leaves the queue stopped. True when
    // both the area and the event exist.
    virtual bool Init(int32_t size, int32_t reserve, int32_t sync);
    // Wakes a producer waiting on the sync event, when sync is set.
    virtual void Stop();
    virtual int IsSync() { return m_sync.load(); }
    virtual int Count() { return m_count.load(); }
    virtual int GetReserve() { return m_reserve.load(); }
    // Both set the queue running and hand out a fresh record whose fdata is the
    // data area's start (the producer's write cursor); Start also empties the
    // list. fspeed and the GPS fields past the first four bytes keep the
    // caller's values. False when there is no data area.
    virtual bool Start(_frame_t* out) = 0;
    virtual bool Reset(_frame_t* out) = 0;
    virtual uint8_t* DataArea() = 0;

    // Bytes of the data area (0 without one): the producer's hard bound.
    int32_t DataSize() const { return m_areaSize.load(); }
    int32_t State() const { return m_state.load(); }
    platform::Event* SyncEvent() const { return m_evn_sync.get(); }

protected:
    // The shared steps of Start and Reset; the caller holds the lock.
    bool BeginWriting(_frame_t* out, bool emptyList);
    // State stopped and the list emptied; the caller holds the lock.
    void StopAndEmpty();
    void SignalIfSync();
    uint8_t* Area() const { return m_area.load(); }

private:
    void EmptyList();
    void ReleaseArea();

    std::list<_frame_t> m_list;
    std::atomic<int32_t> m_count{0};
    std::unique_ptr<platform::Event> m_evn_sync;
    std::atomic<int32_t> m_sync{0};
    std::atomic<uint8_t*> m_area{nullptr};
    std::atomic<int32_t> m_areaSize{0};
    std::atomic<int32_t> m_state{kStopped};
    std::atomic<int32_t> m_reserve{0};
};
