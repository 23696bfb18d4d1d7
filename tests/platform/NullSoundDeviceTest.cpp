/*
 * Plays silent buffers against a clock that moves when the test advances it, so the expected
 * cursors are plain arithmetic: bytes per second times elapsed time, rounded down to a whole
 * sample frame and wrapped at the ring's size. Tests that depend on time put the clock in place
 * before they make the buffer. The others cover locking, refused formats, the volume curve and the
 * device factory, whose setting outlives a test and so has to be put back.
 */
#include <gtest/gtest.h>

#include "platform/Event.h"
#include "platform/NullSoundDevice.h"
#include "platform/VirtualClock.h"

using platform::SoundResult;

namespace {

// The default format runs at 16,160 bytes a second: 8080 samples of 2 bytes. The device is a local
// that is gone on return, so callers use a buffer that has outlived its device.
std::unique_ptr<platform::SoundBuffer> MakeBuffer(uint32_t bytes, platform::SoundFormat format = {1, 8080, 16})
{
    platform::NullSoundDevice device;
    std::unique_ptr<platform::SoundBuffer> buffer;
    EXPECT_EQ(device.CreateBuffer({format, bytes}, &buffer), SoundResult::Ok);
    return buffer;
}

uint32_t Cursor(platform::SoundBuffer& b)
{
    // Starts at a value no cursor can have, so a call that returned Ok without writing the
    // position would show up in the comparison.
    uint32_t c = 0xFFFFFFFF;
    EXPECT_EQ(b.GetCurrentPosition(&c), SoundResult::Ok);
    return c;
}

}  // namespace

TEST(NullSoundDevice, CursorMovesAtTheFormatsRateOnTheClock)
{
    // The start lies 4096 ms before the wrap. With the 500 ms spent stopped and the first second
    // of play, the 4095 ms step is the one that crosses it.
    platform::VirtualClock clock(0xFFFFF000u);  // crosses the 32-bit tick wrap on the way
    platform::ScopedClock use(clock);
    auto b = MakeBuffer(969600);
    clock.Advance(500);
    EXPECT_EQ(Cursor(*b), 0u) << "a stopped buffer does not move";
    ASSERT_EQ(b->Play(), SoundResult::Ok);
    // The advances add up while the buffer plays on, so an error in one step would carry into the
    // next. The ring holds 969,600 / 16,160 = 60 s; the last step goes round once more and ends
    // one second in.
    struct Step {
        uint32_t advanceMs;
        uint32_t cursor;
    } steps[] = {
        {0, 0},
        {1, 16},  // 16.16 bytes, down to a whole sample
        {999, 16160},
        {4095, 82334},  // 5095 ms: 82,335.2 bytes, even
        {54905, 0},     // 60 s: once round the ring
        {60000 + 1000, 16160},
    };
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        EXPECT_EQ(Cursor(*b), s.cursor) << "after " << s.advanceMs;
    }
    ASSERT_EQ(b->Stop(), SoundResult::Ok);
    // Time that passes while stopped must not be counted later: after the next Play, 500 ms add
    // just 8080 bytes to the 16,160 held here.
    clock.Advance(3000);
    EXPECT_EQ(Cursor(*b), 16160u) << "stopped where it was";
    ASSERT_EQ(b->Play(), SoundResult::Ok);
    clock.Advance(500);
    EXPECT_EQ(Cursor(*b), 16160u + 8080u) << "and goes on from there";
}

TEST(NullSoundDevice, SetCurrentPositionMovesThePlayingCursor)
{
    platform::VirtualClock clock;
    platform::ScopedClock use(clock);
    auto b = MakeBuffer(32320, {2, 44100, 16});
    ASSERT_EQ(b->Play(), SoundResult::Ok);
    clock.Advance(100);
    EXPECT_EQ(b->SetCurrentPosition(1003), SoundResult::Ok);
    EXPECT_EQ(Cursor(*b), 1000u) << "on a whole sample frame of 4 bytes";
    clock.Advance(10);  // 1764 bytes
    EXPECT_EQ(Cursor(*b), 2764u);
    // Valid positions end at size - 1; the size itself is refused, not wrapped to 0.
    EXPECT_EQ(b->SetCurrentPosition(32320), SoundResult::InvalidParam);
}

TEST(NullSoundDevice, LockSplitsAtTheEndAndRefusesOutside)
{
    auto b = MakeBuffer(1000);
    platform::SoundLock lock;
    // Only 100 bytes are left after offset 900, so the other 200 of the 300 come from the start of
    // the ring. Both parts point into the same storage, which is why part2 + 900 equals part1.
    ASSERT_EQ(b->Lock(900, 300, &lock), SoundResult::Ok);
    EXPECT_EQ(lock.bytes1, 100u);
    EXPECT_EQ(lock.bytes2, 200u);
    EXPECT_EQ(lock.part2 + 900, lock.part1);
    EXPECT_EQ(b->Unlock(lock), SoundResult::Ok);
    ASSERT_EQ(b->Lock(0, 1000, &lock), SoundResult::Ok);
    EXPECT_EQ(lock.part2, nullptr);

    // `lock` still holds the pointers of the whole-ring lock above; a refused Lock has to clear
    // them so that a caller cannot write through old ones.
    EXPECT_EQ(b->Lock(1000, 1, &lock), SoundResult::InvalidParam);
    EXPECT_EQ(lock.part1, nullptr);
    EXPECT_EQ(b->Lock(0, 1001, &lock), SoundResult::InvalidParam);
    EXPECT_EQ(b->Lock(0, 0, &lock), SoundResult::InvalidParam);

    uint8_t elsewhere[4];
    platform::SoundLock foreign{elsewhere, 4, nullptr, 0};
    EXPECT_EQ(b->Unlock(foreign), SoundResult::InvalidParam);
    ASSERT_EQ(b->Lock(10, 20, &lock), SoundResult::Ok);
    // 10 + 991 = 1001, one byte more than the ring has.
    lock.bytes1 = 991;  // claims past the end
    EXPECT_EQ(b->Unlock(lock), SoundResult::InvalidParam);
}

TEST(NullSoundDevice, NotifiesWhenTheCursorPassesAPosition)
{
    platform::VirtualClock clock;
    platform::ScopedClock use(clock);
    auto b = MakeBuffer(16160 * 4);
    platform::Event event;
    // The ring lasts 4 s and the positions lie at 0.5, 1.5, 2.5 and 3.5 s. The refused call after
    // this one, with a position equal to the ring's size, must leave this set in force.
    ASSERT_EQ(b->SetNotificationPositions({8080, 24240, 40400, 56560}, &event), SoundResult::Ok);
    EXPECT_EQ(b->SetNotificationPositions({16160 * 4}, &event), SoundResult::InvalidParam);
    ASSERT_EQ(b->Play(), SoundResult::Ok);
    // 400 ms is 6464 bytes, short of 8080; the next 200 ms bring the cursor to 9696. The position
    // is read before each look at the event, so the test does not ask for a signal without a read.
    clock.Advance(400);
    Cursor(*b);
    EXPECT_FALSE(event.IsSignalled());
    clock.Advance(200);
    Cursor(*b);
    EXPECT_TRUE(event.Wait(0));
    clock.Advance(3000);  // 3.6 s: round the end of the ring, past 56,560
    Cursor(*b);
    EXPECT_TRUE(event.Wait(0));
}

TEST(NullSoundDevice, RefusesImpossibleBuffers)
{
    platform::NullSoundDevice device;
    // Sizes must be above zero, within the maximum and made of whole frames: 969,601 is odd and a
    // frame here has 2 bytes. A rate of 192,000 is still accepted, 192,001 is not.
    struct Case {
        platform::SoundFormat format;
        uint32_t bytes;
        SoundResult expected;
    } cases[] = {
        {{1, 8080, 16}, 969600, SoundResult::Ok},
        {{2, 192000, 8}, 1000, SoundResult::Ok},
        {{1, 8080, 16}, 0, SoundResult::InvalidParam},
        {{1, 8080, 16}, 969601, SoundResult::InvalidParam},
        {{1, 8080, 16}, platform::kSoundBufferMaxBytes + 2, SoundResult::InvalidParam},
        {{0, 8080, 16}, 1000, SoundResult::BadFormat},
        {{9, 8080, 16}, 1000, SoundResult::BadFormat},
        {{1, 8080, 4}, 1000, SoundResult::BadFormat},
        {{1, 0, 16}, 1000, SoundResult::BadFormat},
        {{1, 192001, 16}, 1000, SoundResult::BadFormat},
    };
    for (const Case& c : cases) {
        std::unique_ptr<platform::SoundBuffer> buffer;
        EXPECT_EQ(device.CreateBuffer({c.format, c.bytes}, &buffer), c.expected)
            << c.format.channels << " ch " << c.format.rate << " Hz " << c.format.bits << " bits " << c.bytes;
        // The out pointer is filled on success and stays null on a refusal.
        EXPECT_EQ(buffer != nullptr, c.expected == SoundResult::Ok);
    }
}

TEST(SoundVolume, HundredthsOfADecibelToGain)
{
    // The gain is 10^(value / 2000), so -600 gives 10^-0.3 = 0.501187. Values above 0 are held at
    // 1.0, and from -10,000 down the result is a true 0, where the formula would still give 1e-5.
    struct Case {
        int32_t centiDb;
        double gain;
    } cases[] = {
        {0, 1.0},          {100, 1.0},         {-2000, 0.1},  {-4000, 0.01}, {-600, 0.501187},
        {-1800, 0.125893}, {-9999, 1.0012e-5}, {-10000, 0.0}, {-20000, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(platform::SoundVolumeToLinear(c.centiDb), c.gain, c.gain * 1e-4 + 1e-12) << c.centiDb;
}

TEST(SoundDevice, FactoryDecidesTheDeviceAndDefaultsToTheNullOne)
{
    auto device = platform::CreateSoundDevice();
    EXPECT_NE(dynamic_cast<platform::NullSoundDevice*>(device.get()), nullptr);
    int made = 0;
    // The lambda refers to the local `made`, so the factory has to be replaced before this test
    // returns. Its null result is handed on as it is, with no fall back to the null device.
    platform::SetSoundDeviceFactory([&made] {
        ++made;
        return std::unique_ptr<platform::SoundDevice>();
    });
    EXPECT_EQ(platform::CreateSoundDevice(), nullptr);
    EXPECT_EQ(made, 1);
    platform::SetSoundDeviceFactory({});
    EXPECT_NE(platform::CreateSoundDevice(), nullptr);
}
