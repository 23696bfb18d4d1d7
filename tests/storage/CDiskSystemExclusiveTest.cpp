// One maintenance object serves the interface thread and the toolbox's worker:
// a call that comes while a format runs must neither break the format nor write
// through the format's handle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/CDiskSystem.h"
#include "storage/QDiskSystem.h"
#include "storage/ZrfsCardLayout.h"
#include "support/BlankCard.h"

using testsupport::BlankCard;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

// Stops a format in its first progress report after the volume was written (the
// device open, the card half formatted) and runs `during` there.
struct FormatStop {
    std::function<void()> during;

    static void Progress(void* user, int percent)
    {
        auto* stop = static_cast<FormatStop*>(user);
        if (percent > 5 && !stop->reached) {
            stop->reached = true;
            stop->during();
        }
    }
    bool reached = false;
};

class FormatUnderWay : public testing::Test {
protected:
    void SetUp() override
    {
        card = std::make_unique<BlankCard>(4 * kGiB);
        ASSERT_TRUE(card->Ready()) << card->Why();
        disk.SetProgramPath(testsupport::WriteProgramFile(card->Dir(), "zrplay", 3000));
    }
    void TearDown() override { theQDiskSystem.CloseAll(); }

    bool Format(FormatStop& stop)
    {
        const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
        int code = 0;
        return disk.FormatCard(card->Drive(), templ.data(), int64_t(templ.size()), FormatStop::Progress, &stop, code);
    }
    // Whether the card now opens as a formatted card.
    bool Formatted() { return theQDiskSystem.Init(card->Letter()) == QDiskSystem::kOpened; }
    std::vector<uint8_t> Settings()
    {
        const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(card->Sectors());
        return card->Bytes(v.dataStart + zrfs::kSettingsSectorOffset, 512);
    }

    std::unique_ptr<BlankCard> card;
    CDiskSystem disk;
};

TEST_F(FormatUnderWay, ATimeZoneCallFromAnotherThreadIsRefusedAtOnce)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false, zoneDone = false;
    FormatStop stop{[&] {
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }};
    bool formatted = false;
    std::thread formatter([&] { formatted = Format(stop); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }

    std::atomic<int> zone{99};
    std::thread zoner([&] {
        zone = disk.SetTimeZone(card->Drive(), 3);
        const std::lock_guard lock(mutex);
        zoneDone = true;
        changed.notify_all();
    });
    bool doneWhileHeld = false;
    {
        // Time enough for a zone call that does not wait to finish.
        std::unique_lock lock(mutex);
        doneWhileHeld = changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return zoneDone; });
        released = true;
        changed.notify_all();
    }
    formatter.join();
    zoner.join();

    // It does not wait (a running operation may itself wait on the caller's
    // thread), and it leaves the format's handle and card alone.
    EXPECT_TRUE(doneWhileHeld) << "the zone call waited for the format";
    EXPECT_EQ(zone, CDiskSystem::kZoneFailed);
    EXPECT_TRUE(formatted);
    EXPECT_TRUE(Formatted());
    EXPECT_EQ(disk.SetTimeZone(card->Drive(), 3), 3) << "once the format is done the card takes the zone";
    EXPECT_EQ(Settings()[41], 3);
}

struct InnerCall {
    const char* name;
    int (*run)(CDiskSystem& disk, const char* drive);
    int refused = -1;  // the operation's failure code
};

class CallsFromTheFormatsCallback : public FormatUnderWay, public testing::WithParamInterface<InnerCall> {};

// The toolbox's progress callback runs on the formatting thread: a call from
// there finds the format's device open and must leave it alone.
TEST_P(CallsFromTheFormatsCallback, AreRefusedAndLeaveTheFormatWhole)
{
    int answer = 99;
    FormatStop stop{[&] { answer = GetParam().run(disk, card->Drive()); }};
    EXPECT_TRUE(Format(stop));
    EXPECT_TRUE(stop.reached);
    EXPECT_EQ(answer, GetParam().refused);
    EXPECT_TRUE(Formatted());
    EXPECT_EQ(Settings()[41], static_cast<uint8_t>(CDiskSystem::UtcOffsetHours()));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CallsFromTheFormatsCallback,
    testing::Values(
        InnerCall{"TimeZone", [](CDiskSystem& d, const char* drive) { return d.SetTimeZone(drive, 3); },
                  CDiskSystem::kZoneFailed},
        InnerCall{"CheckPassword", [](CDiskSystem& d, const char* drive) { return d.CheckPassword(drive, u"x"); }},
        InnerCall{"SetPassword", [](CDiskSystem& d, const char* drive) { return d.SetPassword(drive, u"", u"x"); }},
        InnerCall{"Firmware",
                  [](CDiskSystem& d, const char* drive) {
                      const std::vector<uint8_t> image(4096, 0);
                      return d.UploadFirmware(drive, image.data(), 4096, 0, 0, 0);
                  }},
        InnerCall{"SpeedTest", [](CDiskSystem& d, const char* drive) { return d.SpeedTest(drive, nullptr, nullptr); }},
        InnerCall{"Format",
                  [](CDiskSystem& d, const char* drive) {
                      const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
                      int code = 0;
                      return d.FormatCard(drive, templ.data(), int64_t(templ.size()), nullptr, nullptr, code) ? 0 : -1;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
