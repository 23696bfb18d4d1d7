#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "storage/SaveJobRecord.h"

TEST(SaveJobRecord, FieldsSitAtTheirOffsets)
{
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
    ASSERT_TRUE(SetOutputBase(record, "/a/\xC3\xA4"));
    EXPECT_EQ(record.outputBase[3], u'\u00E4');
}

TEST(SaveJobRecord, NamesThatDoNotFitAreRefusedNotCut)
{
    SaveJobRecord record{};
    ASSERT_TRUE(SetOutputBase(record, "/kept"));
    EXPECT_TRUE(SetOutputBase(record, std::string(253, 'a'))) << "253 units and the terminator fit";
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
    std::memset(&record, 0x41, sizeof record);  // 'AA' units everywhere, no terminator
    EXPECT_EQ(OutputBase(record).size(), 254u * 3) << "U+4141 is three bytes in UTF-8";
}

TEST(SaveJobRecord, TimeStampForOutputNames)
{
    EXPECT_EQ(OutputTimeStamp(2024, 5, 7, 8, 3, 9), "F2024-05-07-08-03-09");
}

TEST(SaveJobRecord, RecordsRoundTripByteForByte)
{
    SaveJobRecord records[2];
    for (size_t i = 0; i < sizeof records; ++i)
        reinterpret_cast<uint8_t*>(records)[i] = uint8_t(i * 7 + 3);
    const std::vector<uint8_t> bytes = JobRecordBytes(records, 2);
    ASSERT_EQ(bytes.size(), 1248u);
    EXPECT_EQ(std::memcmp(bytes.data(), records, bytes.size()), 0);
    std::vector<SaveJobRecord> back;
    ASSERT_TRUE(JobRecordsFromBytes(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(JobRecordBytes(back.data(), back.size()), bytes);

    // Each field where the job readers look for it.
    SaveJobRecord r{};
    r.entry = 0x11223344;
    r.clip = 5;
    r.first = 6;
    r.count = 7;
    ASSERT_TRUE(SetOutputBase(r, "/b/F2024"));
    ASSERT_TRUE(SetKmlText(r, "Tour"));
    const std::vector<uint8_t> one = JobRecordBytes(&r, 1);
    EXPECT_EQ(one[0], 0x44);
    EXPECT_EQ(one[3], 0x11);
    EXPECT_EQ(one[4], 5);
    EXPECT_EQ(one[8], 6);
    EXPECT_EQ(one[12], 7);
    EXPECT_EQ(one[16], '/');
    EXPECT_EQ(one[17], 0) << "UTF-16 little-endian";
    EXPECT_EQ(one[18], 'b');
    EXPECT_EQ(one[32], 0) << "the terminator";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&one[524])), "Tour");

    for (size_t size : {size_t(0), size_t(623), size_t(625), size_t(1247)})
        EXPECT_FALSE(JobRecordsFromBytes(bytes.data(), size, back)) << size;
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(JobRecordsFromBytes(nullptr, 624, back));
}

TEST(SaveJobRecord, KmlTextFitsWithItsTerminatorOrIsRefused)
{
    SaveJobRecord record{};
    EXPECT_EQ(KmlText(record), "") << "the backup dialog writes none";
    ASSERT_TRUE(SetKmlText(record, std::string(99, 'k')));
    EXPECT_EQ(KmlText(record), std::string(99, 'k'));
    ASSERT_TRUE(SetKmlText(record, "short"));
    EXPECT_EQ(record.kmlText[5], 0) << "a shorter text clears the rest";
    EXPECT_EQ(record.kmlText[98], 0);
    EXPECT_FALSE(SetKmlText(record, std::string(100, 'k')));
    EXPECT_FALSE(SetKmlText(record, std::string("a\0b", 3)));
    EXPECT_EQ(KmlText(record), "short");
    std::memset(record.kmlText, 'x', sizeof record.kmlText);
    EXPECT_EQ(KmlText(record).size(), 100u) << "an unterminated field is read to its end, no further";
}

TEST(SaveJobRecord, BlockOfRecordsIsZeroFilledAndOwned)
{
    JobRecordBlock block(3);
    ASSERT_NE(block.Records(), nullptr);
    EXPECT_EQ(block.Rows(), 3u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.Records());
    EXPECT_EQ(std::count(bytes, bytes + 3 * 624, 0), 3 * 624);
    block.Records()[2].count = 1;

    JobRecordBlock replaced(1);
    replaced = std::move(block);  // the old block is released, the new one kept
    EXPECT_EQ(replaced.Rows(), 3u);
    EXPECT_EQ(replaced.Records()[2].count, 1);
    EXPECT_EQ(block.Records(), nullptr);
    EXPECT_EQ(block.Rows(), 0u);

    EXPECT_EQ(JobRecordBlock(0).Records(), nullptr);
    EXPECT_EQ(JobRecordBlock(SIZE_MAX / 2).Records(), nullptr) << "an impossible size is refused";
}
