// The GPS panel's values as plain code: compass pictures at every sector
// boundary, the position and speed texts, the unit conversion, and the entry
// that a WM_GPS_DATA message carries.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <limits>

#include "app/main/GpsTexts.h"
#include "platform/OwnerMessages.h"

namespace {

using namespace app;

// ---- compass ----

struct HeadingCase {
    // Degrees, not limited to 0..360: the cases also pass negative values, more than a full turn,
    // NaN and infinity.
    double heading;
    int index;
};

TEST(GpsPanelTexts, CompassPictureOfEveryHeadingBoundary)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each picture covers 45 degrees centred on its direction, and a boundary belongs to the upper
    // sector: 22.499 gives 0, 22.5 gives 1. From 337.5 the index wraps to 0. Headings outside the
    // circle are folded in first, so 450 counts as 90 (picture 2) and -22.6 as 337.4 (picture 7).
    // NaN and infinity fall back to 0.
    const HeadingCase cases[] = {
        {0, 0},   {22.499, 0}, {22.5, 1},    {45, 1},    {67.499, 1}, {67.5, 2},
        {90, 2},  {100, 2},    {112.5, 3},   {135, 3},   {157.5, 4},  {180, 4},
        {200, 4}, {202.5, 5},  {225, 5},     {247.5, 6}, {270, 6},    {292.5, 7},
        {300, 7}, {315, 7},    {337.499, 7}, {337.5, 0}, {359.9, 0},  {360, 0},
        {450, 2}, {-90, 6},    {-0.001, 0},  {-22.6, 7}, {nan, 0},    {std::numeric_limits<double>::infinity(), 0},
    };
    for (const HeadingCase& c : cases)
        EXPECT_EQ(CompassIndex(c.heading), c.index) << "heading " << c.heading;
}

// ---- position texts ----

struct TextCase {
    double value;
    // Null marks a value whose exact text is not compared.
    const char* longitude;
    const char* latitude;
};

TEST(GpsPanelTexts, HemispheresKeepTheSignAndTheirTrailingSpaces)
{
    // The hyphen depends on the raw value, not on the rounded text: 0.00004 prints as 0.0000 yet
    // keeps its hemisphere, while 0 and -0.0 both become a hyphen. A longitude ends in six spaces,
    // a latitude in eight.
    const TextCase cases[] = {
        {121.5284, "121.5284 E      ", "121.5284 N        "},
        {25.0519, "25.0519 E      ", "25.0519 N        "},
        {-74.006, "-74.0060 W      ", "-74.0060 S        "},
        {-33.86884, "-33.8688 W      ", "-33.8688 S        "},
        {0.00004, "0.0000 E      ", "0.0000 N        "},
        {-0.00004, "-0.0000 W      ", "-0.0000 S        "},
        {0, "-", "-"},
        {-0.0, "-", "-"},
        {179.99996, "180.0000 E      ", "180.0000 N        "},
        {1e300, nullptr, nullptr},  // no position has it; the text must only not break
    };
    for (const TextCase& c : cases) {
        if (!c.longitude) {
            // Only the longitude's ending is checked here, since the digits of 1e300 are of no
            // interest.
            EXPECT_TRUE(LongitudeText(c.value).endsWith(" E      "));
            continue;
        }
        EXPECT_EQ(LongitudeText(c.value).toStdString(), c.longitude) << c.value;
        EXPECT_EQ(LatitudeText(c.value).toStdString(), c.latitude) << c.value;
    }
}

// ---- speed ----

struct SpeedCase {
    double kmh;
    const char* inKmh;
    const char* inMph;
};

TEST(GpsPanelTexts, SpeedInBothUnitsWithOneDecimal)
{
    // The mph text is converted from the unrounded km/h: 0.08 and 0.09 both read 0.1 in km/h, but
    // 0.0 and 0.1 in mph.
    const SpeedCase cases[] = {
        {40, "40.0                   ", "24.9                   "},
        {40.0032, "40.0                   ", "24.9                   "},
        {100, "100.0                   ", "62.1                   "},
        {0.08, "0.1                   ", "0.0                   "},  // 0.049712 mph
        {0.09, "0.1                   ", "0.1                   "},  // 0.055926 mph
        {8.05, "8.1                   ", "5.0                   "},  // 8.05 is a hair above in binary
        {1.25, "1.2                   ", "0.8                   "},  // an exact half rounds to even
        {250.3, "250.3                   ", "155.5                   "},
        {0, "0.0                   ", "0.0                   "},
    };
    for (const SpeedCase& c : cases) {
        EXPECT_EQ(SpeedText(c.kmh, false).toStdString(), c.inKmh) << c.kmh;
        EXPECT_EQ(SpeedText(c.kmh, true).toStdString(), c.inMph) << c.kmh;
    }
    EXPECT_EQ(NoSpeedText().toStdString(), "    -    ");
}

TEST(GpsPanelTexts, TextsIgnoreTheLocalesDecimalComma)
{
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string it returned, so the name is copied before
    // the locale changes.
    const std::string saved = before ? before : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(LongitudeText(13.3777).toStdString(), "13.3777 E      ");
    EXPECT_EQ(SpeedText(50, false).toStdString(), "50.0                   ");
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and later
    // tests get their old locale back.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// ---- entries ----

TEST(GpsPanelTexts, EntryWithoutAFixReadsAsNoPositionButKeepsItsHeading)
{
    const _GpsValEntry fix{12, 1, 25.0519, 121.5284, 40, 200};
    const _GpsValEntry shown = PanelEntry(fix);
    EXPECT_EQ(double(shown.latitude), 25.0519);
    EXPECT_EQ(double(shown.longitude), 121.5284);
    EXPECT_EQ(double(shown.speed), 40);

    // Same numbers as above with the second field at 0, so that field alone accounts for the zeros
    // expected below.
    const _GpsValEntry lost{12, 0, 25.0519, 121.5284, 40, 200};
    const _GpsValEntry none = PanelEntry(lost);
    EXPECT_EQ(double(none.latitude), 0);
    EXPECT_EQ(double(none.longitude), 0);
    EXPECT_EQ(double(none.speed), 0);
    EXPECT_EQ(double(none.heading), 200);
    EXPECT_EQ(uint32_t(none.index), 12u);
}

TEST(GpsPanelTexts, MessageCarriesOneWholeEntryOrNothing)
{
    const _GpsValEntry sent{7, 1, -33.8688, -70.6693, 72.5, 100};
    platform::OwnerEvent message{WM_GPS_DATA, 0, 0, platform::OwnerEvent::Copy(&sent)};
    const auto read = GpsEntryOf(message);
    ASSERT_TRUE(read);
    EXPECT_EQ(uint32_t(read->index), 7u);
    EXPECT_EQ(double(read->longitude), -70.6693);
    EXPECT_EQ(double(read->heading), 100);

    // The payload must be exactly one entry long: three bytes, one byte too many and none at all
    // are each refused.
    message.payload.resize(3);
    EXPECT_FALSE(GpsEntryOf(message));
    message.payload.assign(sizeof(_GpsValEntry) + 1, 0);
    EXPECT_FALSE(GpsEntryOf(message));
    message.payload.clear();
    EXPECT_FALSE(GpsEntryOf(message));
}

}  // namespace
