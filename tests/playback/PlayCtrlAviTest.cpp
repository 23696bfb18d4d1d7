// The player over the real recording reader: files made by FFmpeg, and files
// in the camera's own layout built byte by byte.
#include "TestPlayer.h"
#include "storage/AVIDec.h"
#include "storage/DiskFileIO.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"

namespace zrtest {
namespace {

const std::string kFfmpegFile = std::string(ZRPLAY_TEST_DATA_DIR) + "/ff_mjpeg_adpcm.avi";

class AviPlayerTest : public PlayerTest {
protected:
    AviPlayerTest() { m_player->SetDecoders(&m_avi0, &m_avi1); }
    // Members of this class are destroyed before those of the base, so without this call the
    // player would outlast the decoders it points to.
    ~AviPlayerTest() override { DestroyPlayer(); }  // before the readers it uses

    // A recording in the camera's layout: `seconds` of 30 frames, each followed by its sound.
    std::string CameraFile(const std::string& name, int seconds, bool index = true)
    {
        AviBuilder b;
        b.index = index;
        // Parentheses make a vector of that many elements, each 30: 4 seconds give {30, 30, 30,
        // 30}.
        b.CameraSeconds(std::vector<int>(static_cast<size_t>(seconds), 30));
        const std::string path = TempPath(name);
        WriteFile(path, b.Build());
        return path;
    }

    DiskFileIO m_file0;
    DiskFileIO m_file1;
    // Declared after the files, so the decoders are destroyed before the files they read through.
    AVIDec m_avi0{&m_file0};
    AVIDec m_avi1{&m_file1};
};

TEST_F(AviPlayerTest, EveryFrameOfAnFfmpegFileReachesTheOutputAtItsTime)
{
    std::vector<int64_t> sizes;
    for (const ProbedPacket& p : ProbePackets(kFfmpegFile))
        if (p.stream == 0)
            sizes.push_back(p.size);
    ASSERT_EQ(sizes.size(), 90u);
    // The payload check is off for this file; size and JPEG start marker are compared instead.
    m_player->checkPayload = false;
    ASSERT_EQ(m_player->OpenFile(kFfmpegFile.c_str()), 0);
    ASSERT_TRUE(PlayToEnd());

    std::vector<Shown> shown = m_player->ShownFrames();
    // Frame 0 shown on opening, frames 1 to 89 played, and one more picture at the end. Stripping
    // both ends leaves played[0] as frame 1, hence the shift by one against sizes.
    ASSERT_EQ(shown.size(), 1u + 89u + 1u);
    const std::vector<Shown> played(shown.begin() + 1, shown.end() - 1);
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i].index, static_cast<int32_t>(i + 1));
        EXPECT_EQ(played[i].size, sizes[i + 1]) << i;
        EXPECT_EQ(played[i].head, 0xFFD8) << i;  // a JPEG picture, intact through the ring
    }
    EXPECT_LE(WorstOffsetMs(played, 1.0), 35);
    EXPECT_FALSE(m_player->SoundedPackets().empty());
}

TEST_F(AviPlayerTest, SeekWhilePlayingLandsOnTheSecondAndSoundFollows)
{
    const std::string path = CameraFile("camera.avi", 4);
    ASSERT_EQ(m_player->OpenFile(path.c_str()), 0);
    ASSERT_EQ(m_player->Play(), 0);
    // Makes sure playback is really running before the seek.
    ASSERT_TRUE(m_player->WaitUntil([&] { return m_player->ShownFrames().size() > 5; }));
    m_player->Seek(45);
    ASSERT_TRUE(m_player->WaitEvent(kPlayEventSeeked));
    const Raised seek = m_player->Events().back();
    // Frame 45 lies in second 1, and the seek goes back to that second's start: 45 / 30 = 1, times
    // 30 is 30.
    EXPECT_EQ(seek.value, 30);
    ASSERT_TRUE(WaitForEnd());

    const std::vector<Shown> shown = m_player->ShownFrames();
    // Events, pictures and sounds share one sequence count, so comparing seq separates what came
    // after the seek from what was still shown before it.
    const auto first = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.seq > seek.seq; });
    ASSERT_NE(first, shown.end());
    EXPECT_EQ(first->index, 30);
    EXPECT_TRUE(first->intact);
    const std::vector<Sounded> sounded = m_player->SoundedPackets();
    const auto sound = std::find_if(sounded.begin(), sounded.end(), [&](const Sounded& s) { return s.seq > seek.seq; });
    ASSERT_NE(sound, sounded.end());
    EXPECT_EQ(sound->timeNs, 1000000000);
}

TEST_F(AviPlayerTest, AFileWithoutIndexPlaysByWalkingItsData)
{
    const std::string path = CameraFile("noindex.avi", 2, false);
    ASSERT_EQ(m_player->OpenFile(path.c_str()), 0);
    ASSERT_TRUE(PlayToEnd());
    const std::vector<Shown> shown = m_player->ShownFrames();
    // 60 frames and the extra picture at the end, as with an indexed file.
    ASSERT_EQ(shown.size(), 61u);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const Shown& s) { return s.intact; }));
    EXPECT_EQ(m_player->SoundedPackets().size(), 2u);
}

TEST_F(AviPlayerTest, AListOfCameraFilesPlaysWithoutAGap)
{
    const std::string a = CameraFile("a.avi", 2);
    const std::string b = CameraFile("b.avi", 2);
    m_player->SetFileList(List({a, b}));
    ASSERT_EQ(m_player->OpenListItem(0), 0);
    ASSERT_TRUE(PlayToEnd());
    std::vector<Shown> shown = m_player->ShownFrames();
    // The second file gives all 60 of its frames, since its frame 0 is played and not shown by an
    // opening. Index 0 is the opening picture and 1 to 59 belong to the first file, so shown[60]
    // starts the second.
    ASSERT_EQ(shown.size(), 1u + 59u + 60u + 1u);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const Shown& s) { return s.intact; }));
    EXPECT_EQ(shown[60].index, 0);
    EXPECT_EQ(shown[60].listTag, 1);
    // A frame lasts 33.3 ms at 30 fps, so the change of file may take no longer than one frame.
    EXPECT_LE(shown[60].atMs - shown[59].atMs, 34u);
    std::vector<int64_t> times;
    for (const Sounded& s : m_player->SoundedPackets())
        times.push_back(s.timeNs / 1000000000);
    // Sound times start again at 0 with the second file.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 1, 0, 1}));
}

}  // namespace
}  // namespace zrtest
