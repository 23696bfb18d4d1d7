// The map window's data: the page's inputs, the positions and play states the
// window writes, and the answers to the page's calls, over a clip table that
// may be absent or shorter than the map last saw it.
#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

#include "app/map/MapServiceConfig.h"
#include "app/map/MapState.h"
#include "map/MapTestHost.h"

namespace {

using app::MapState;
using zrtest::GpsPoint;
using zrtest::MapTestHost;

// Two groups: rows 0-1 are group 0, rows 2-4 group 1, 1,800 frames each.
class MapStateTest : public testing::Test {
protected:
    // Group 1 holds 2 + 1 + 2 = 5 points. Counted in frames over the group, their indices are 0,
    // 30, 1800, 3600 and 3630, which the route tests rely on. Clip numbers count from 1, so clip 3
    // is row 2, the group's first recording.
    MapStateTest()
    {
        host.rows = {{0, 1800}, {0, 1800}, {1, 1800}, {1, 1800}, {1, 1800}};
        host.gps[2] = {GpsPoint(0, 22.50, 113.90), GpsPoint(30, 22.51, 113.90)};
        host.gps[3] = {GpsPoint(0, 22.52, 113.90)};
        host.gps[4] = {GpsPoint(0, 22.53, 113.90), GpsPoint(30, 22.54, 113.90)};
        host.selectedGroup = 1;
    }

    // Must stay declared before state, whose initializer takes it; members are built in the order
    // of declaration. The constructor body fills the rows only afterwards, so state has to read
    // them when asked.
    MapTestHost host;
    MapState state{host, app::kMapProviderWorld, 0, 1033};
};

TEST_F(MapStateTest, StartsWithEachPagesCentre)
{
    EXPECT_EQ(state.Fields().start_lat, 25.051871);
    EXPECT_EQ(state.Fields().start_lng, 121.528403);
    // A second state over the same host, with the provider, show-info flag and language all
    // different from the fixture's.
    const MapState china(host, app::kMapProviderChina, 1, 2052);
    EXPECT_EQ(china.PageInputs()["start_lat"].toString(), "22.541327324575");
    EXPECT_EQ(china.PageInputs()["start_lng"].toString(), "113.93383441936");
    EXPECT_EQ(china.PageInputs()["m_language"].toString(), "2052");
    EXPECT_EQ(china.PageInputs()["map_showInfo"].toString(), "1");
    EXPECT_EQ(china.PageInputs()["map_status"].toString(), "ready");
}

TEST_F(MapStateTest, NumbersKeepTheirPointInADecimalCommaLocale)
{
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text this pointer refers
    // to.
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    state.UpdateMapPosition(_GpsValEntry{0, 1, 25.0519, -121.5284, 40.5, 271.25}, 1);
    // The inputs are built while the German settings are in force and compared only after both are
    // restored, so the other tests do not inherit them.
    const QJsonObject inputs = state.PageInputs();
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The longitude goes to map_x and the latitude to map_y, the reverse of their order in the
    // entry.
    EXPECT_EQ(inputs["map_x"].toString(), "-121.5284");
    EXPECT_EQ(inputs["map_y"].toString(), "25.0519");
    EXPECT_EQ(inputs["map_speed"].toString(), "40.5");
    EXPECT_EQ(inputs["map_direction"].toString(), "271.25");
    EXPECT_EQ(inputs["map_status"].toString(), "running");
    // Infinity has no form the page could read as a number, so it becomes "0".
    EXPECT_EQ(MapState::PageNumber(1.0 / 0.0), "0");
}

TEST_F(MapStateTest, RouteOfTheSelectedGroupWithTheMarkerBeforeTheCurrentRecording)
{
    host.currentClip = 4;  // the second recording of group 1
    const QVariantList route = state.GpsData();
    // Three values for each of the five points, then one marker index: 16 in all.
    ASSERT_EQ(route.size(), 5 * 3 + 1);
    EXPECT_EQ(route[0].toDouble(), 22.50);
    EXPECT_EQ(route[1].toDouble(), 113.90);
    EXPECT_EQ(route[5].toUInt(), 30u);
    // Entry 9 starts the fourth point and entry 11 is its index. Two recordings of 1,800 frames
    // come before it, so its own index 0 becomes 3600.
    EXPECT_EQ(route[3 * 3 + 2].toUInt(), 3600u);  // third recording's first point
    EXPECT_EQ(route.back().toUInt(), 2u);         // the first recording's two points
    // FirstClip is a row counted from 0, while m_recMidindx is a place in the group counted from
    // 1: clip 4 less 2 gives 2.
    EXPECT_EQ(state.FirstClip(), 2);
    EXPECT_EQ(state.ClipCount(), 3);
    EXPECT_EQ(state.Fields().m_recMidindx, 2);
    // The frames of the group before the current recording, here the 1,800 of row 2.
    EXPECT_EQ(state.JpgNum(), "1800");
    EXPECT_EQ(state.RecMidindx(), "2");
}

TEST_F(MapStateTest, MarkerIndexOnlyWithACurrentRecordingInTheGroup)
{
    host.currentClip = 3;  // the group's first recording
    EXPECT_EQ(state.GpsData().back().toUInt(), 0u);
    EXPECT_EQ(state.JpgNum(), "0");
    host.currentClip = 2;  // before the group: no marker index
    const QVariantList route = state.GpsData();
    // The marker entry is left out altogether, not sent as 0, since 0 is the valid answer for the
    // first recording.
    EXPECT_EQ(route.size(), 5 * 3);
    EXPECT_EQ(state.Fields().m_recMidindx, 0);
}

TEST_F(MapStateTest, PositionCountsFramesOverTheGroup)
{
    host.selectedGroup = 0;
    host.currentClip = 2;
    // Needed before the position: it settles which rows form the group, and the frame count starts
    // from there.
    state.GpsData();
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    // Clip 2 has one recording of 1,800 frames before it, so frame 40 becomes 1840.
    EXPECT_EQ(state.Fields().map_jpg_num, 1840u);
    EXPECT_EQ(state.Fields().m_recMidindx, 2);
    EXPECT_EQ(state.Fields().map_x, 121.52);
    EXPECT_EQ(state.Fields().map_y, 25.05);
    // A frame number past 16 bits is taken whole.
    state.UpdateMapPosition(GpsPoint(70000, 25.05, 121.52), 0);
    // 1800 + 70000. Cut to 16 bits the frame would be 4464 and the sum 6264.
    EXPECT_EQ(state.Fields().map_jpg_num, 71800u);
}

TEST_F(MapStateTest, PositionBeforeAnyRouteHasNoFrameNumber)
{
    host.currentClip = 4;
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 1);
    // GpsData has not run, so no group is known to count from. The status and flag are still
    // written.
    EXPECT_EQ(state.Fields().map_jpg_num, 0u);
    EXPECT_EQ(state.Fields().map_status, "running");
    EXPECT_EQ(state.Fields().map_showInfo, 1);
}

TEST_F(MapStateTest, PositionWithoutAFixKeepsThePlace)
{
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    state.UpdateMapPosition(GpsPoint(41, 0, 0, 0), 0);
    EXPECT_EQ(state.Fields().map_valid, 0);
    // The coordinates of an entry without a fix are ignored, so the marker does not jump to 0, 0.
    EXPECT_EQ(state.Fields().map_x, 121.52);
}

TEST_F(MapStateTest, SetMarkTurnsTheNextPositionIntoAReset)
{
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    state.SetStatus("setmark");
    state.UpdateMapPosition(GpsPoint(41, 25.06, 121.53), 0);
    // The mark uses up one position: its coordinates are replaced by zeros and the status is
    // "ready". The position after that runs as usual.
    EXPECT_EQ(state.Fields().map_status, "ready");
    EXPECT_EQ(state.Fields().map_x, 0);
    EXPECT_EQ(state.Fields().map_y, 0);
    EXPECT_EQ(state.Fields().map_valid, 1);
    state.UpdateMapPosition(GpsPoint(42, 25.06, 121.53), 0);
    EXPECT_EQ(state.Fields().map_status, "running");
}

TEST_F(MapStateTest, NoClipTableAnswersEmpty)
{
    host.tablePresent = false;
    host.currentClip = 4;
    EXPECT_TRUE(state.GpsData().isEmpty());
    EXPECT_EQ(state.RecMidindx(), "");
    // The missing table is noticed before any recording is read.
    EXPECT_EQ(host.gpsReads, 0);
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    EXPECT_EQ(state.Fields().map_jpg_num, 0u);
}

TEST_F(MapStateTest, TableReleasedAfterTheRouteReadsNoRows)
{
    host.currentClip = 5;
    state.GpsData();
    host.tablePresent = false;  // a reload has released it
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    // The group is still remembered from the route, but no row can be read, so nothing is added to
    // frame 40.
    EXPECT_EQ(state.Fields().map_jpg_num, 40u);
    EXPECT_EQ(state.RecMidindx(), "");
    // A shorter table: only the rows it has count.
    host.tablePresent = true;
    host.rows.resize(3);
    state.UpdateMapPosition(GpsPoint(40, 25.05, 121.52), 0);
    // Clip 5 has rows 2 and 3 before it in the group. Only row 2 is left, so 1800 + 40 and not
    // 3640.
    EXPECT_EQ(state.Fields().map_jpg_num, 1840u);
}

}  // namespace
