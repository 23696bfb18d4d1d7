/*
 * Walks lists of entries with GroupCursor under different skip and take counts. The cursor counts
 * down in the caller's SaveJobRecord, so after the walk the record shows how much the list could
 * not satisfy. The tests check the entries handed out as well as both remainders.
 */
#include <gtest/gtest.h>

#include <vector>

#include "storage/FileEntry.h"
#include "storage/GroupCursor.h"

TEST(GroupCursor, PassesTheSkipCountThenTakesTheCountUsingBothUp)
{
    std::vector<FileEntry> entries(5);
    std::vector<FileEntry*> list;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].tablePosition = uint8_t(10 + i);
        list.push_back(&entries[i]);
    }
    // With {3, 9} three entries are passed and two taken, which leaves a count of 9 - 2 = 7. With
    // {7, 1} all five are passed, so 2 stay to skip and the count is untouched.
    const struct {
        int first, count;
        std::vector<int> taken;
        int firstLeft, countLeft;
    } cases[] = {
        {0, 1, {10}, 0, 0}, {2, 2, {12, 13}, 0, 0},   {3, 9, {13, 14}, 0, 7},  // the list ends first
        {7, 1, {}, 2, 1},                                                      // skipped past the end
        {0, 0, {}, 0, 0},   {-2, 2, {10, 11}, -2, 0},                          // a negative skip passes nothing
        {1, -1, {}, 0, -1},
    };
    for (const auto& c : cases) {
        SaveJobRecord record{};
        record.first = c.first;
        record.count = c.count;
        GroupCursor cursor(record, list);
        std::vector<int> taken;
        while (FileEntry* e = cursor.Next())
            taken.push_back(e->tablePosition);
        EXPECT_EQ(taken, c.taken) << c.first << "," << c.count;
        EXPECT_EQ(record.first, c.firstLeft) << c.first << "," << c.count;
        EXPECT_EQ(record.count, c.countLeft) << c.first << "," << c.count;
        EXPECT_EQ(cursor.Next(), nullptr) << "a finished walk stays finished";
    }
    SaveJobRecord record{};
    record.count = 3;
    const std::vector<FileEntry*> empty;
    EXPECT_EQ(GroupCursor(record, empty).Next(), nullptr);
    EXPECT_EQ(record.count, 3);
}
