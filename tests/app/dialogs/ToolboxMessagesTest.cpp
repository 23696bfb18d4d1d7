// The toolbox's plain logic as tables: the message of every answer of the card
// operations, the time-zone line, and the firmware file's sums and padding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/dialogs/FirmwareFile.h"
#include "app/dialogs/ToolboxMessages.h"
#include "storage/CDiskSystem.h"

using namespace app;
using Icon = platform::NoticeIcon;
namespace fs = std::filesystem;

namespace {

// Expected wherever an operation has no message of its own for a code; the tables below list it
// for several different answers.
constexpr ToolboxNotice kLocked{328, Icon::kError};

struct CodeCase {
    int code;
    ToolboxNotice notice;
};

}  // namespace

// ---- messages by answer -----------------------------------------------------------

TEST(ToolboxMessages, FirmwareUploadEveryAnswerHasItsMessage)
{
    // Each code is judged per operation: -2 is a locked card here, while the password table gives
    // -2 its own message. The row for -99 checks that a code without a message of its own still
    // ends in kLocked.
    const CodeCase cases[] = {
        {0, {312, Icon::kInformation}},
        {-7, {301, Icon::kError}},
        {-6, {315, Icon::kError}},
        {-5, {313, Icon::kWarning}},
        {-1, {314, Icon::kWarning}},
        {-8, kLocked},
        {-2, kLocked},
        {-99, kLocked},
    };
    // The code is streamed into the failure text, because the loop would otherwise not tell which
    // row failed.
    for (const CodeCase& c : cases)
        EXPECT_EQ(FirmwareNotice(c.code), c.notice) << c.code;
}

TEST(ToolboxMessages, PasswordChangeEveryAnswerHasItsMessage)
{
    const CodeCase cases[] = {
        {0, {316, Icon::kInformation}},
        {-3, {320, Icon::kInformation}},
        {-2, {318, Icon::kInformation}},
        {-1, {314, Icon::kWarning}},
        {-7, {301, Icon::kError}},
        {-4, kLocked},
        {-13, kLocked},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(PasswordNotice(c.code), c.notice) << c.code;
}

TEST(ToolboxMessages, FormatAndSpeedTestAnswers)
{
    using V = std::vector<ToolboxNotice>;
    EXPECT_EQ(FormatNotices(true, 0), (V{{306, Icon::kInformation}}));
    // A card that is too small gives two boxes, and the vector comparison fixes their order: the
    // reason first, then the general message.
    EXPECT_EQ(FormatNotices(false, CDiskSystem::kCardTooSmall), (V{{332, Icon::kError}, kLocked}));
    // The flag decides and not the code: 0 together with false is still a failure.
    EXPECT_EQ(FormatNotices(false, 0), (V{kLocked}));
    EXPECT_EQ(FormatNotices(false, -1), (V{kLocked}));

    EXPECT_EQ(SpeedTestNotice(0), std::nullopt);  // the test shows its own result box
    EXPECT_EQ(SpeedTestNotice(-1), (ToolboxNotice{314, Icon::kWarning}));
    EXPECT_EQ(SpeedTestNotice(-6), kLocked);
}

// A failed write answers a code outside every zone: it never reads as a zone.
TEST(ToolboxMessages, TimeZoneLineShowsOnlyZonesWritten)
{
    // Zones run from -12 to +14, so -13 and 15 test the first value beyond each end. Zero gives an
    // empty line, and positive hours carry an explicit plus sign.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {-5, "Z GMT -5"},
        {1, "Z GMT +1"},
        {-1, "Z GMT -1"},
        {-12, "Z GMT -12"},
        {14, "Z GMT +14"},
        {-13, ""},
        {15, ""},
        {CDiskSystem::kZoneFailed, ""},
        {CDiskSystem::kZoneNotFormatted, ""},
    };
    for (const auto& [hours, line] : cases)
        EXPECT_EQ(TimeZoneLine("Z", hours), line) << hours;
}

// ---- the firmware file ------------------------------------------------------------

namespace {

class FirmwareFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        m_dir = fs::temp_directory_path() / ("zrplay-fwfile-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A file of `size` bytes, byte i = i * 7 + 3.
    std::string Write(size_t size, std::vector<uint8_t>* bytes = nullptr)
    {
        std::vector<uint8_t> data(size);
        // The cast keeps the low eight bits: byte 36 is 255, and byte 37 is 262 - 256 = 6.
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 3);
        // The name depends on the size alone, so a second file of the same size replaces the first
        // within a test.
        const std::string path = (m_dir / ("fw" + std::to_string(size) + ".bin")).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a caller can read the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(size));
        if (bytes)
            *bytes = data;
        return path;
    }

    // Adds little-endian 16-bit words and wraps at 32 bits, which the largest file does reach. The
    // bytes 3, 10, 17 give 3 + 10 * 256 = 2563, then 17 alone, so 2580.
    static uint32_t Sum(const std::vector<uint8_t>& b, size_t from, size_t to)
    {
        uint32_t sum = 0;
        for (size_t i = from; i < to; i += 2)
            sum += b[i] | (i + 1 < to ? b[i + 1] << 8 : 0);
        return sum;
    }

    fs::path m_dir;
};

}  // namespace

TEST_F(FirmwareFileTest, SumsOnlyForSizesAFirmwareMayHave)
{
    // The sizes lie one byte below the smallest accepted file and one above the largest. Zero is
    // the answer for a refused size as well as for a missing file.
    EXPECT_EQ(FirmwareChecksum(Write(655359), ChecksumPart::kBody), 0u);
    EXPECT_EQ(FirmwareChecksum(Write(655359), ChecksumPart::kWhole), 0u);
    EXPECT_EQ(FirmwareChecksum(Write(8388609), ChecksumPart::kWhole), 0u);
    EXPECT_EQ(FirmwareChecksum((m_dir / "missing.bin").string(), ChecksumPart::kWhole), 0u);

    for (const size_t size : {size_t(655360), size_t(700001), size_t(8388608)}) {
        std::vector<uint8_t> b;
        const std::string path = Write(size, &b);
        EXPECT_EQ(FirmwareChecksum(path, ChecksumPart::kWhole), Sum(b, 0, size))
            << size;  // an odd end counts as a low byte
        // The body ends at 4096 + 0x9F000 = 655360, exactly the smallest accepted size, so the
        // range lies inside every file summed here.
        EXPECT_EQ(FirmwareChecksum(path, ChecksumPart::kBody), Sum(b, 4096, 4096 + 0x9F000)) << size;
    }
}

TEST_F(FirmwareFileTest, ImageIsTheWholeFilePaddedToSectors)
{
    std::vector<uint8_t> b;
    const std::optional<std::vector<uint8_t>> image = ReadFirmwareImage(Write(655361, &b));
    ASSERT_TRUE(image);
    // 655361 bytes are 1280 sectors of 512 and one byte more, so the image has 1281 sectors, the
    // last 511 bytes being padding. The size is asserted first because the iterators below rely on
    // it.
    ASSERT_EQ(image->size(), 655872u);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), image->begin()));
    EXPECT_TRUE(std::all_of(image->begin() + 655361, image->end(), [](uint8_t v) { return v == 0; }));
    // Two full sectors get no padding. The lower size limit of the checksum does not apply to the
    // image, but the upper one does.
    EXPECT_EQ(ReadFirmwareImage(Write(1024))->size(), 1024u);
    EXPECT_FALSE(ReadFirmwareImage(Write(8388609)));
}
