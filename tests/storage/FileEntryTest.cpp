// The card source's list entry: its fields where the file table's bytes put them.
#include <gtest/gtest.h>

#include <cstddef>

#include "storage/FileEntry.h"

TEST(FileEntry, FieldsSitAtTheirOffsets)
{
    // The table's bytes are read straight into this struct, so a field that moves would misread
    // every later one.
    EXPECT_EQ(offsetof(FileEntry, resolution), 11u);
    EXPECT_EQ(offsetof(FileEntry, tablePosition), 12u);
    EXPECT_EQ(offsetof(FileEntry, fps), 13u);
    EXPECT_EQ(offsetof(FileEntry, time), 14u);
    EXPECT_EQ(offsetof(FileEntry, clusterHigh), 20u);
    EXPECT_EQ(offsetof(FileEntry, lock), 22u);
    EXPECT_EQ(offsetof(FileEntry, noFrames), 23u);
    EXPECT_EQ(offsetof(FileEntry, group), 24u);
    EXPECT_EQ(offsetof(FileEntry, byte25), 25u);
    EXPECT_EQ(offsetof(FileEntry, clusterLow), 26u);
    EXPECT_EQ(offsetof(FileEntry, totalFrames), 28u);
    FileEntry e{};
    // The high half is shifted up by 16 bits: 0x0001 gives 0x10000, and adding 0x2003 makes
    // 0x12003. Halves taken the wrong way round would give 0x20030001.
    e.clusterHigh = 0x0001;
    e.clusterLow = 0x2003;
    EXPECT_EQ(FirstCluster(e), 0x12003u);
}
