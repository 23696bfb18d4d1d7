// The KML job: one well-formed track file per job record from the GPS records of
// the group's recordings, with '.' decimals in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "support/Ffprobe.h"
#include "support/FakeSideDataOpener.h"
#include "support/FakeSourceOwner.h"
#include "support/GpsFixtures.h"
#include "support/RecordingNotifier.h"

namespace fs = std::filesystem;

namespace {

using zrtest::GpsFix;

// Binary mode keeps the CR LF pairs that the tests look for. A path that cannot be opened gives an
// empty string, not an error.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The point lines between the coordinates tags.
std::vector<std::string> Points(const std::string& kml)
{
    // An empty result has two causes: an empty track, or a missing coordinates tag. A test that
    // expects an empty track has to look for the tags as well.
    std::vector<std::string> out;
    const size_t begin = kml.find("<coordinates>\r\n");
    const size_t end = kml.find("</coordinates>");
    if (begin == std::string::npos || end == std::string::npos)
        return out;
    // The opening tag with its CR LF is 15 characters long, so the text starts at begin + 15. For
    // an empty track end equals begin + 15 and the loop below sees no line.
    std::istringstream lines(kml.substr(begin + 15, end - begin - 15));
    // getline splits at LF and leaves the CR on the line; the comparison yields 1 for such a line
    // and cuts exactly that character.
    for (std::string line; std::getline(lines, line);)
        out.push_back(line.substr(0, line.size() - (!line.empty() && line.back() == '\r')));
    return out;
}

bool WellFormed(const fs::path& path)
{
    // Starts as a failure, so a command that never sets the code does not pass for a well-formed
    // file.
    int exitCode = -1;
    zrtest::RunCommand("xmllint --noout '" + path.string() + "' 2>&1", &exitCode);
    return exitCode == 0;
}

class KmlJob : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("zrplay-kml-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        source.SetSideDataOpener(&player);
    }
    void TearDown() override
    {
        // The source is closed first, so no job is still writing when its output folder goes.
        source.Close();
        fs::remove_all(m_dir);
    }

    // Describes the run of count list positions from first on. The name is an output base without
    // extension: "first" ends up as first.kml in m_dir.
    SaveJobRecord Group(const std::string& name, int first, int count, const std::string& title = "")
    {
        SaveJobRecord r{};
        r.first = first;
        r.count = count;
        EXPECT_TRUE(SetOutputBase(r, (m_dir / name).string()));
        EXPECT_TRUE(SetKmlText(r, title));
        return r;
    }
    // Runs the job to its end; false when it did not end with WM_JOB_DONE.
    bool RunJob(SaveJobRecord* records, int count)
    {
        // The job has to be set before Start, which launches whatever job is set at that moment.
        source.SetGroupJob(records, count, AVI_EVENT_KML_BY_GROUP);
        if (!source.Start())
            return false;
        const bool done = owner.sink.WaitFor(WM_JOB_DONE, 1, std::chrono::seconds(10));
        // Stopping before the errors are counted means the worker can add no message after the
        // count.
        source.Stop(10000);
        return done && owner.sink.Count(WM_SOURCE_ERROR) == 0;
    }

    fs::path m_dir;
    zrtest::FakeSourceOwner owner;
    zrtest::FakeSideDataOpener player;
    zrtest::RecordingNotifier notifier;
    // Declared last, hence destroyed first: the source holds pointers to owner and player, which
    // must outlive it.
    CSourceBoxCtx source{&owner};
};

TEST_F(KmlJob, WritesOneTrackFilePerGroupWithThePointsOfItsFixes)
{
    // The first letter decides how the numbers are read. 'B' holds decimal degrees: 23, 5 with 1
    // decimal is 23.5. 'A' below holds degrees and minutes run together: 2503.6 is 25 degrees 3.6
    // minutes, 25 + 3.6 / 60 = 25.06, and 12130.5 becomes 121.508333. 'S' and 'W' make the value
    // negative; 'V' gives no point.
    player.gps[0] = {GpsFix('B', 23, 5, 1, 'N', 120, 25, 2, 'E', 0), GpsFix('V', 1, 0, 0, 'N', 1, 0, 0, 'E', 1)};
    player.gps[1] = {GpsFix('A', 2503, 6, 1, 'S', 12130, 5, 1, 'W', 2)};
    // position 2 has no side data; position 3 has only records without a fix
    player.gps[3] = {GpsFix('V', 0, 0, 0, 'N', 0, 0, 0, 'E'), GpsFix('C', 5230, 0, 0, 'N', 1322, 0, 0, 'E')};
    // The first group covers positions 0 to 2, the second position 3 alone. The title holds the
    // characters that XML needs escaped.
    SaveJobRecord groups[] = {Group("first", 0, 3, "Trip <A&B>"), Group("second", 3, 1)};
    ASSERT_TRUE(RunJob(groups, 2));

    const std::string first = Slurp(m_dir / "first.kml");
    EXPECT_TRUE(WellFormed(m_dir / "first.kml")) << first;
    // Longitude comes before latitude, the reverse of the order in the fixes.
    EXPECT_EQ(Points(first), (std::vector<std::string>{"120.250000,23.500000,30", "-121.508333,-25.060000,30"}));
    EXPECT_NE(first.find("<name>Trip &lt;A&amp;B&gt;</name>"), std::string::npos) << first;
    EXPECT_EQ(first.rfind("</kml>\r\n"), first.size() - 8) << "every line ends with CR LF";

    const std::string second = Slurp(m_dir / "second.kml");
    EXPECT_TRUE(WellFormed(m_dir / "second.kml")) << second;
    EXPECT_TRUE(Points(second).empty()) << "a group without fixes keeps an empty track";
    // Points also returns nothing when the tags are missing, so the empty pair is looked for
    // directly.
    EXPECT_NE(second.find("<coordinates>\r\n</coordinates>"), std::string::npos);

    // Position 2 is asked for although it has nothing to give; the job passes over it and goes on.
    EXPECT_EQ(player.opened, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(player.openCount, 0) << "the last side data opened is closed again";
    EXPECT_EQ(owner.sink.Count(WM_JOB_PROGRESS), 3) << "one at the start and one per file";
}

TEST_F(KmlJob, KeepsADecimalPointInAGermanLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps generates de_DE.UTF-8";
    char decimal[8];
    // Shows that printf-style output really uses a comma here; without this check the test could
    // pass in a locale that changes nothing.
    std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
    EXPECT_STREQ(decimal, "0,5") << "the locale is in force";
    // 5230.9798 is 52 + 30.9798 / 60 = 52.516330, and 1322.6620 is 13 + 22.6620 / 60 = 13.377700.
    player.gps[0] = {GpsFix('A', 5230, 9798, 4, 'N', 1322, 6620, 4, 'E')};
    SaveJobRecord groups[] = {Group("berlin", 0, 1, "Straße")};
    const bool ran = RunJob(groups, 1);
    // The locale belongs to the whole process. It is put back before the assertion, which would
    // leave the test early and pass the German locale on to later tests.
    std::setlocale(LC_ALL, "C.UTF-8");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(WellFormed(m_dir / "berlin.kml"));
    EXPECT_EQ(Points(Slurp(m_dir / "berlin.kml")), (std::vector<std::string>{"13.377700,52.516330,30"}));
}

TEST_F(KmlJob, FailsWithoutRecordingsToRead)
{
    // Unlike the fixture's source, this one gets no side data opener. Start still succeeds, and
    // the failure arrives as a message from the worker.
    CSourceBoxCtx alone(&owner);
    SaveJobRecord groups[] = {Group("none", 0, 1)};
    alone.SetGroupJob(groups, 1, AVI_EVENT_KML_BY_GROUP);
    ASSERT_TRUE(alone.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR));
    alone.Close();
    EXPECT_EQ(owner.sink.Last().lParam, -9);
    EXPECT_FALSE(fs::exists(m_dir / "none.kml"));
}

TEST_F(KmlJob, AFileThatCannotBeWrittenFailsTheJob)
{
    player.gps[0] = {GpsFix('B', 23, 5, 1, 'N', 120, 25, 2, 'E')};
    // The folder is never created, so the first group's file cannot be opened. The second group
    // shows that the job carries on past the failure.
    SaveJobRecord groups[] = {Group("missing-folder/track", 0, 1), Group("after", 0, 1)};
    source.SetGroupJob(groups, 2, AVI_EVENT_KML_BY_GROUP);
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR));
    // Waits for the worker's end, so that the message count and the files checked below are final.
    source.Stop(10000);
    EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0) << "a failed export never reports success";
    EXPECT_EQ(owner.sink.Last().lParam, -9);
    EXPECT_TRUE(fs::exists(m_dir / "after.kml")) << "the other groups are still written";
    EXPECT_EQ(player.openCount, 0);
}

TEST_F(KmlJob, AFullDiskLeavesNoTruncatedFile)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    player.gps[0] = {GpsFix('B', 23, 5, 1, 'N', 120, 25, 2, 'E')};
    // Opening /dev/full succeeds and writing to it fails with "no space left", so the error shows
    // up once data is written, not when the file is opened.
    fs::create_symlink("/dev/full", m_dir / "full.kml");
    SaveJobRecord groups[] = {Group("full", 0, 1)};
    source.SetGroupJob(groups, 1, AVI_EVENT_KML_BY_GROUP);
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR));
    source.Stop(10000);
    EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0);
    // Looks at the link itself; exists would follow it to the device.
    EXPECT_FALSE(fs::is_symlink(m_dir / "full.kml")) << "the unfinished file is removed";
    ASSERT_EQ(notifier.Boxes().size(), 1u);
    EXPECT_EQ(notifier.Boxes()[0].icon, platform::NoticeIcon::kInformation);
}

}  // namespace
