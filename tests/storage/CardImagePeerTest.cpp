// The recording volume of a zrcam card, checked by dosfstools' fsck.fat: the FAT
// chains, cluster counts and boot sector must be those of a sound FAT32 volume.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/Command.h"
#include "support/TestCard.h"

namespace {

TEST(CardImagePeer, FsckFatAcceptsTheRecordingVolume)
{
    if (::geteuid() != 0 || std::system("command -v fsck.fat >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs root and fsck.fat (dosfstools)";
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready());
    const std::string loop = testsupport::AttachLoop(card.ImagePath(), 0x8000000);
    if (loop.empty())
        GTEST_SKIP() << "no loop device to be had";
    const std::string report = testsupport::CommandOutput("fsck.fat -n '" + loop + "' 2>&1");
    testsupport::DetachLoop(loop);
    // 30 slot files of 4096 clusters and the system cluster in use; the other
    // remarks (the info sector read as an entry, the "NO NAME" label, the free
    // count left open) are the camera's layout and expected.
    EXPECT_NE(report.find("31 files, 122881/126932 clusters"), std::string::npos) << report;
    for (const char* fault : {"cross-linked", "truncated", "Unrecoverable", "chain", "differ"})
        EXPECT_EQ(report.find(fault), std::string::npos) << fault << "\n" << report;
}

}  // namespace
