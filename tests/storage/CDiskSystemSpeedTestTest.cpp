/*
 * Runs the card speed test against a blank card of just over 2 GiB and checks its return value,
 * rates, notice and progress calls, and that the card's bytes end up unchanged. The fixture builds
 * the card for each backend and patches a pattern into it before a test takes its baseline.
 * Notices and ProgressLog collect what the run reports, so they must exist before SpeedTest is
 * called. A separate test checks the alignment and range rules of direct transfers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectDevice.h"
#include "platform/UserNotice.h"
#include "platform/VirtualClock.h"
#include "storage/CDiskSystem.h"
#include "strings/UiLanguage.h"
#include "support/BlankCard.h"

using testsupport::BlankCard;
using testsupport::CardBackend;

namespace {

// The size passes 2^31 by 1 MiB, so the 128 MiB tail starts at 2014314496 and ends beyond the
// signed 32-bit range.
constexpr uint64_t kCardBytes = (2ull << 30) + (1 << 20);
constexpr int64_t kTested = 128 << 20;  // the card's last 128 MiB

struct Notices {
    Notices()
    {
        // The handler captures this, so the object must stay where it is until the destructor
        // clears the handler. Both pushes share one lock, which keeps texts[i] and icons[i] a
        // pair.
        platform::SetNoticeHandler([this](const std::string& text, const std::string&, platform::NoticeIcon icon) {
            std::lock_guard lock(mutex);
            texts.push_back(text);
            icons.push_back(icon);
        });
    }
    ~Notices() { platform::SetNoticeHandler(nullptr); }
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<platform::NoticeIcon> icons;
};

struct ProgressLog {
    std::vector<int> values;
    static void Record(void* user, int percent) { static_cast<ProgressLog*>(user)->values.push_back(percent); }
};

// Xor then multiply makes the hash depend on byte order as well as values. Reading 1 MiB at a time
// keeps memory small, and the min shortens the last step when n is no multiple of that.
uint64_t Fingerprint(const BlankCard& card, int64_t from, int64_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (int64_t at = from; at < from + n; at += 1 << 20) {
        for (uint8_t b : card.Bytes(at, size_t(std::min<int64_t>(1 << 20, from + n - at))))
            h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

class SpeedTest : public testing::TestWithParam<CardBackend> {
protected:
    void SetUp() override
    {
        card = std::make_unique<BlankCard>(kCardBytes, GetParam());
        if (!card->Ready())
            GTEST_SKIP() << card->Why();
        from = int64_t(kCardBytes) - kTested;
        // Content in the blocks the test rewrites, at its edges and in sector 0.
        std::vector<uint8_t> pattern(65536);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<uint8_t>(i * 31 + 7);
        // With 64 KiB blocks counted from the start of the tail, the second offset straddles
        // blocks 1000 and 1001, the third is block 1999, and the last is block 2047, the card's
        // end.
        for (int64_t at : {from, from + 1000 * 65536 + 512, from + 1999 * 65536, int64_t(kCardBytes) - 65536})
            card->Patch(at, pattern.data(), pattern.size());
        card->Patch(0, pattern.data(), 512);
        SetUiLanguage(1033);
    }

    std::unique_ptr<BlankCard> card;
    int64_t from = 0;
    CDiskSystem disk;
};

TEST_P(SpeedTest, ReportsRatesAndLeavesTheCardAsItWas)
{
    const uint64_t before = Fingerprint(*card, from, kTested);
    const std::vector<uint8_t> sector0 = card->Bytes(0, 512);
    Notices notices;
    ProgressLog log;
    ASSERT_EQ(disk.SpeedTest(card->Drive(), ProgressLog::Record, &log), 0);
    EXPECT_EQ(Fingerprint(*card, from, kTested), before);
    EXPECT_EQ(card->Bytes(0, 512), sector0);

    ASSERT_EQ(log.values.size(), 2000u);
    // Twenty calls share each percent: j = 0 to 19 give 1, j = 20 gives 2, and j = 1999 gives 100.
    for (size_t j = 0; j < log.values.size(); ++j)
        ASSERT_EQ(log.values[j], int(j) / 20 + 1) << j;
    EXPECT_GT(disk.LastReadRate(), 0);
    EXPECT_GT(disk.LastWriteRate(), 0);
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.icons[0], platform::NoticeIcon::kInformation);
    EXPECT_EQ(notices.texts[0], "Read speed :" + std::to_string(disk.LastReadRate()) +
                                    " kB/sec  Write speed :" + std::to_string(disk.LastWriteRate()) + " kB/sec");
}

TEST_P(SpeedTest, PhasesQuickerThanATickCountAsOneMillisecond)
{
    // Nothing in this test advances the clock, so the expected rates are exact numbers. 0x7D00000
    // is 131072000, the figure in the notice text.
    platform::VirtualClock clock(1000);
    platform::ScopedClock scoped(clock);
    Notices notices;
    ASSERT_EQ(disk.SpeedTest(card->Drive(), nullptr, nullptr), 0);
    EXPECT_EQ(disk.LastReadRate(), 640000);
    EXPECT_EQ(disk.LastWriteRate(), 0x7D00000);
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], "Read speed :640000 kB/sec  Write speed :131072000 kB/sec");
}

INSTANTIATE_TEST_SUITE_P(Backends, SpeedTest, testing::Values(CardBackend::kImageFile, CardBackend::kLoopDevice),
                         [](const auto& info) { return std::string(testsupport::BackendName(info.param)); });

// The page cache would accept a misaligned buffer; a direct transfer does not.
TEST(DirectDevice, BypassesThePageCache)
{
    BlankCard card(1 << 20);
    ASSERT_TRUE(card.Ready()) << card.Why();
    platform::DirectDevice device;
    ASSERT_TRUE(device.Open(card.DevicePath())) << std::strerror(device.LastErrno());
    platform::AlignedBuffer buffer = platform::AllocateAligned(8192);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(device.ReadAt(buffer.get(), 4096, 4096));
    std::memset(buffer.get(), 0x5A, 4096);
    EXPECT_TRUE(device.WriteAt(buffer.get(), 4096, 8192));
    EXPECT_EQ(card.Bytes(8192, 4096), std::vector<uint8_t>(4096, 0x5A));
    // One byte in, the 4096 bytes still fit the 8192-byte buffer, so only the address is wrong.
    EXPECT_FALSE(device.ReadAt(buffer.get() + 1, 4096, 8192));
    EXPECT_EQ(device.LastErrno(), EINVAL);
    EXPECT_FALSE(device.ReadAt(buffer.get(), 4096, 1 << 20)) << "past the end";
}

}  // namespace
