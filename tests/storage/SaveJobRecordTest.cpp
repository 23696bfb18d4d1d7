/*
 * Checks the save job record, whose output path is handed in and out as UTF-8 but kept as
 * zero-terminated UTF-16 in a field of fixed size. SetOutputBase converts and stores a path or
 * refuses it with false, and OutputBase converts the stored units back. The tests compare both
 * directions, the stored units themselves and the limits of the field. Records start zeroed,
 * except where one without a terminator is wanted.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "storage/SaveJobRecord.h"

TEST(SaveJobRecord, FieldsSitAtTheirOffsets)
{
    // The gap from 16 to 524 is 508 bytes, which is 254 UTF-16 units: 253 for the path and one for
    // the terminator.
    EXPECT_EQ(offsetof(SaveJobRecord, entry), 0u);
    EXPECT_EQ(offsetof(SaveJobRecord, clip), 4u);
    EXPECT_EQ(offsetof(SaveJobRecord, first), 8u);
    EXPECT_EQ(offsetof(SaveJobRecord, count), 12u);
    EXPECT_EQ(offsetof(SaveJobRecord, outputBase), 16u);
    EXPECT_EQ(offsetof(SaveJobRecord, kmlText), 524u);
}

TEST(SaveJobRecord, OutputBaseRoundTripsAsUtf16)
{
    struct Case {
        std::string base;
        size_t units;
    };
    const Case cases[] = {
        {"/home/driver/backup/F2024-05-17-08-30-00", 40},
        {"/media/Fahrten/Übersicht/F2024", 30},
        {"/home/司机/备份/F2024", 17},
        {"/tmp/\xF0\x9F\x9A\x97/F", 9},  // a car outside the basic plane: two units
        {"", 0},
    };
    for (const Case& c : cases) {
        SaveJobRecord record{};
        ASSERT_TRUE(SetOutputBase(record, c.base)) << c.base;
        EXPECT_EQ(std::char_traits<char16_t>::length(record.outputBase), c.units) << c.base;
        EXPECT_EQ(OutputBase(record), c.base);
    }
    SaveJobRecord record{};
    // A round trip alone would pass if both directions shared a mistake, so the stored unit is
    // looked at directly. The two UTF-8 bytes become one unit at index 3, after "/a/".
    ASSERT_TRUE(SetOutputBase(record, "/a/\xC3\xA4"));
    EXPECT_EQ(record.outputBase[3], u'\u00E4');
}

TEST(SaveJobRecord, NamesThatDoNotFitAreRefusedNotCut)
{
    SaveJobRecord record{};
    ASSERT_TRUE(SetOutputBase(record, "/kept"));
    EXPECT_TRUE(SetOutputBase(record, std::string(253, 'a'))) << "253 units and the terminator fit";
    // The 253-unit name was accepted and replaced the path, so it is set again before the refusals
    // are tried.
    ASSERT_TRUE(SetOutputBase(record, "/kept"));
    EXPECT_FALSE(SetOutputBase(record, std::string(254, 'a')));
    EXPECT_EQ(OutputBase(record), "/kept") << "a refused name leaves the record alone";
    using namespace std::string_literals;
    // cut short, a byte no UTF-8 has, a surrogate, an overlong '/', an embedded zero
    for (const std::string& bad : {"\xC3"s, "a\xFF"s, "\xED\xA0\x80"s, "\xC0\xAF"s, "a\0b"s})
        EXPECT_FALSE(SetOutputBase(record, bad)) << "malformed: " << bad.size() << " bytes";
    EXPECT_EQ(OutputBase(record), "/kept");
}

TEST(SaveJobRecord, ReadingStopsAtTheEndOfAnUnterminatedField)
{
    SaveJobRecord record;
    // The fields behind outputBase are filled as well, so a read running past its 254 units would
    // give more than 762 bytes.
    std::memset(&record, 0x41, sizeof record);  // 'AA' units everywhere, no terminator
    EXPECT_EQ(OutputBase(record).size(), 254u * 3) << "U+4141 is three bytes in UTF-8";
}

TEST(SaveJobRecord, TimeStampForOutputNames)
{
    EXPECT_EQ(OutputTimeStamp(2024, 5, 7, 8, 3, 9), "F2024-05-07-08-03-09");
}
