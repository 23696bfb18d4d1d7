/*
 * Checks the packed layout of _frame_t and runs one set of life-cycle tests on both CVBuffer2 and
 * CABuffer2. The cycle is Init, which provides the data area and the event, then Start or Reset,
 * which hand the area out through a record, then Stop. The typed fixture builds a fresh queue for
 * each test, so every test begins before Init.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>

#include "playback/CABuffer2.h"
#include "playback/CVBuffer2.h"

namespace {

// A record full of non-zero bytes, so that every field Start clears shows it.
_frame_t DirtyRecord()
{
    _frame_t r;
    std::memset(&r, 0x5A, sizeof r);
    // Start must leave these fields alone, so they get values that differ from the fill byte and
    // are easy to compare.
    r.fspeed = 7;
    r.gps_state = gps_fix;
    r.frame_no = 1234;
    r.latitude = 52.5;
    return r;
}

}  // namespace

// Packed fields are read through a copy (+r.field): a reference to one would be misaligned.
TEST(FrameRecord, LayoutIsPackedWithTheDocumentedOffsets)
{
    // Offsets are counted from the end of the leading pointer, so they hold for 32-bit and 64-bit
    // builds. With 8-byte pointers latitude sits at 45, which only a packed record allows.
    EXPECT_EQ(offsetof(_frame_t, fsize), sizeof(void*));
    EXPECT_EQ(offsetof(_frame_t, ftime), sizeof(void*) + 16);
    EXPECT_EQ(offsetof(_frame_t, gps_state), sizeof(void*) + 29);
    EXPECT_EQ(offsetof(_frame_t, latitude), sizeof(void*) + 37);
    EXPECT_EQ(offsetof(_frame_t, heading), sizeof(void*) + 61);
}

template <typename Queue>
class FrameQueue : public testing::Test {
protected:
    Queue q;
};
using QueueTypes = testing::Types<CVBuffer2, CABuffer2>;
TYPED_TEST_SUITE(FrameQueue, QueueTypes);

TYPED_TEST(FrameQueue, ConstructedStoppedWithoutAreaOrEvent)
{
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    EXPECT_EQ(this->q.State(), CBuffer2::kStopped);
    EXPECT_EQ(this->q.DataArea(), nullptr);
    EXPECT_EQ(this->q.SyncEvent(), nullptr);
    EXPECT_EQ(this->q.IsSync(), 0);
    EXPECT_EQ(this->q.GetReserve(), 0);
    _frame_t r = DirtyRecord();
    EXPECT_FALSE(this->q.Start(&r));
    // The dirty pointer must be replaced even on failure, or a caller could write through it.
    EXPECT_EQ(+r.fdata, nullptr);
    EXPECT_FALSE(this->q.Reset(&r));
}

TYPED_TEST(FrameQueue, StartHandsOutTheAreaAndClearsOnlyItsFields)
{
    ASSERT_TRUE(this->q.Init(TypeParam::kAreaSize, TypeParam::kReserve, 1));
    EXPECT_EQ(this->q.GetReserve(), TypeParam::kReserve);
    EXPECT_EQ(this->q.IsSync(), 1);
    EXPECT_EQ(this->q.DataSize(), TypeParam::kAreaSize);
    EXPECT_EQ(this->q.State(), CBuffer2::kStopped);

    // The second pass calls Reset on a queue that is already running and expects the same result
    // as from Start.
    for (bool viaStart : {true, false}) {
        _frame_t r = DirtyRecord();
        EXPECT_TRUE(viaStart ? this->q.Start(&r) : this->q.Reset(&r));
        EXPECT_EQ(+r.fdata, this->q.DataArea());
        EXPECT_EQ(+r.fsize, 0);
        EXPECT_EQ(+r.ftype, ft_none);
        EXPECT_EQ(+r.freserved, 0);
        EXPECT_EQ(+r.ftime, 0);
        EXPECT_EQ(r.gps_reserved[0] | r.gps_reserved[1] | r.gps_reserved[2] | r.gps_reserved[3], 0);
        EXPECT_EQ(+r.fspeed, 7);
        // Still the fill byte, which shows that the record is not cleared as a whole.
        EXPECT_EQ(+r.gps_reserved2, 0x5A);
        EXPECT_EQ(+r.gps_state, gps_fix);
        EXPECT_EQ(+r.frame_no, 1234u);
        EXPECT_EQ(+r.latitude, 52.5);
        EXPECT_EQ(this->q.State(), CBuffer2::kRunning);
        EXPECT_EQ(this->q.Count(), 0);
    }
    this->q.Stop();
    EXPECT_EQ(this->q.State(), CBuffer2::kStopped);
    EXPECT_EQ(this->q.Count(), 0);
}

TYPED_TEST(FrameQueue, AreaIsWritableToItsLastByte)
{
    ASSERT_TRUE(this->q.Init(TypeParam::kAreaSize, TypeParam::kReserve, 1));
    _frame_t r{};
    ASSERT_TRUE(this->q.Start(&r));
    std::memset(r.fdata, 0xA5, static_cast<size_t>(this->q.DataSize()));
    EXPECT_EQ(+r.fdata[TypeParam::kAreaSize - 1], 0xA5);
    static_assert(TypeParam::kWrapLimit < TypeParam::kAreaSize);
}

TYPED_TEST(FrameQueue, InitAgainReplacesTheAreaAndKeepsOneEvent)
{
    ASSERT_TRUE(this->q.Init(4096, 1, 1));
    platform::Event* event = this->q.SyncEvent();
    this->q.Stop();  // leaves the event signalled
    ASSERT_TRUE(this->q.Init(8192, 2, 0));
    EXPECT_EQ(this->q.SyncEvent(), event);
    // A signal left over from the earlier Stop would let the next wait return at once.
    EXPECT_FALSE(event->IsSignalled());
    EXPECT_EQ(this->q.DataSize(), 8192);
    EXPECT_EQ(this->q.GetReserve(), 2);
}

TYPED_TEST(FrameQueue, FailedInitLeavesNoAreaAndStartFails)
{
    EXPECT_FALSE(this->q.Init(0, 1, 1));
    // The event exists even though an area of size 0 is refused.
    EXPECT_NE(this->q.SyncEvent(), nullptr);
    _frame_t r{};
    EXPECT_FALSE(this->q.Start(&r));
    EXPECT_FALSE(this->q.Reset(&r));
}

TYPED_TEST(FrameQueue, StopWakesAWaitingProducerOnlyWithSync)
{
    ASSERT_TRUE(this->q.Init(4096, 0, 0));
    this->q.Stop();
    EXPECT_FALSE(this->q.SyncEvent()->IsSignalled());

    ASSERT_TRUE(this->q.Init(4096, 0, 1));
    platform::Event* event = this->q.SyncEvent();
    // It doesn't matter whether the wait begins before or after Stop, since the signal stays set
    // until a wait takes it. The join ensures that this has happened before the last check.
    std::thread producer([event] { EXPECT_TRUE(event->Wait(10000)); });
    this->q.Stop();
    producer.join();
    EXPECT_FALSE(event->IsSignalled());  // auto-reset: the waiter consumed it
}

TEST(FrameQueue, EachQueueTakesItsOwnKinds)
{
    EXPECT_TRUE(CVBuffer2::Accepts(ft_mjpeg));
    EXPECT_TRUE(CVBuffer2::Accepts(ft_video2));
    EXPECT_FALSE(CVBuffer2::Accepts(ft_imaadpcm));
    EXPECT_TRUE(CABuffer2::Accepts(ft_imaadpcm));
    EXPECT_FALSE(CABuffer2::Accepts(ft_mjpeg));
}
