// KML files of GPS tracks, checked line by line and by an independent XML parser.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "storage/KmlExport.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"
#include "support/GpsFixtures.h"

namespace {

using zrtest::GpsFix;

// Text after the last CR LF is not returned as a line, but it leaves start short of the text's
// size, so the check below fails. A lone LF stays inside its line.
std::vector<std::string> Lines(const std::string& path)
{
    const zrtest::Bytes bytes = zrtest::ReadFile(path);
    std::vector<std::string> lines;
    std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

}  // namespace

TEST(GpsCoordinate, DegreesAndMinutesOrDecimalDegrees)
{
    struct Case {
        char status;
        uint16_t whole, fraction;
        // The number of decimals the fraction stands for: 5 with one digit is 0.5 and 25 with two
        // is 0.25. The integer alone would lose leading zeros.
        uint8_t digits;
        char hemisphere;
        double expected;
    };
    // Statuses A and C pack degrees and minutes as degrees times 100 plus minutes: 12030 with 5000
    // of 4 digits is 120 degrees and 30.5 minutes, so 120 + 30.5 / 60 = 120.508333, negative for
    // west. Status B takes the whole part as degrees.
    const Case cases[] = {
        {'A', 2503, 6, 1, 'S', -25.06},  // 25 + 3.6 / 60, south
        {'A', 11415, 0, 0, 'E', 114.25},      {'A', 12030, 5000, 4, 'W', -120.508333333},
        {'C', 5230, 9780, 4, 'N', 52.516300}, {'B', 23, 5, 1, 'S', 23.5},  // decimal degrees carry no sign
        {'B', 120, 25, 2, 'W', 120.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GpsCoordinate(c.status, c.whole, c.fraction, c.digits, c.hemisphere), c.expected, 1e-6)
            << c.status << c.whole;
}

TEST(KmlExport, TrackFileLineByLine)
{
    const std::string path = zrtest::TempPath("track.kml");
    KmlExport kml;
    ASSERT_TRUE(kml.Create(path));
    kml.BeginPlacemark("");
    EXPECT_TRUE(kml.AddRecord(GpsFix('B', 23, 5, 1, 'N', 120, 25, 2, 'E')));
    EXPECT_TRUE(kml.AddRecord(GpsFix('A', 2503, 6, 1, 'S', 11415, 0, 0, 'W')));
    EXPECT_FALSE(kml.AddRecord(GpsFix('V', 0, 0, 0, 'N', 0, 0, 0, 'E'))) << "no fix, no point";
    kml.EndPlacemark();
    ASSERT_TRUE(kml.Close());
    const auto lines = Lines(path);
    // An assertion, not an expectation, because the indexes below go up to 28 and would run past a
    // shorter vector.
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(lines[1], "<kml xmlns='http://www.opengis.net/kml/2.2'>");
    EXPECT_EQ(lines[4], "<Placemark>");
    EXPECT_EQ(lines[6], "<name></name>");
    EXPECT_EQ(lines[17], "<geomColor>ff0045ff</geomColor>");
    EXPECT_EQ(lines[20], "<coordinates>");
    // KML puts longitude before latitude, the reverse of the order the record's fields are given
    // in.
    EXPECT_EQ(lines[21], "120.250000,23.500000,30");
    EXPECT_EQ(lines[22], "-114.250000,-25.060000,30");
    EXPECT_EQ(lines[23], "</coordinates>");
    EXPECT_EQ(lines[28], "</kml>");
}

TEST(KmlExport, WellFormedXmlWithAnEscapedTitleAndPointDecimalsInAnyLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = before ? before : "C";
    // The locale stays set until after Close. A number printed by it would read 13,377705, and the
    // comma is what separates the coordinates in KML.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string path = zrtest::TempPath("escaped.kml");
    KmlExport kml;
    ASSERT_TRUE(kml.Create(path));
    kml.BeginPlacemark("Fahrt <A&B> \"Nord\"");
    kml.AddPoint(13.377705, 52.516275);
    kml.EndPlacemark();
    // A placemark without points must still leave a well-formed document; the parser counts it as
    // the second one.
    kml.BeginPlacemark("empty");
    kml.EndPlacemark();
    ASSERT_TRUE(kml.Close());
    std::setlocale(LC_NUMERIC, saved.c_str());

    int code = 1;
    // The parser undoes the escaping, so the title must come back exactly as it was passed in.
    // Reading the first coordinates element also shows that the point landed in the first
    // placemark.
    const std::string out = zrtest::RunCommand(
        "python3 -c \"import sys,xml.dom.minidom as m; d=m.parse(sys.argv[1]); "
        "print(d.getElementsByTagName('name')[0].firstChild.data); "
        "print(d.getElementsByTagName('coordinates')[0].firstChild.data.strip()); "
        "print(len(d.getElementsByTagName('Placemark')))\" '" +
            path + "'",
        &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "Fahrt <A&B> \"Nord\"\n13.377705,52.516275,30\n2\n") << (comma ? "under de_DE" : "");
}

TEST(KmlExport, UncreatableFileIsReported)
{
    KmlExport kml;
    EXPECT_FALSE(kml.Create("/nonexistent/dir/a.kml"));
    // Close answers false as well, so a caller that looks only at its result still learns that no
    // file was made.
    EXPECT_FALSE(kml.Close());
}
