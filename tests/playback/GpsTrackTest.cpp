// GPS records turned into values, the per-frame GPS state, and G-sensor scaling.
#include "playback/GpsTrack.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

namespace zrtest {
namespace {

// ---- conversion

TEST(GpsConversion, EachStatusGivesItsUnitsAndVKeepsThePreviousPosition)
{
    // Degrees and minutes share one number and the fraction of a minute is separate: 5230 and 1234
    // mean 52 degrees 30.1234 minutes, or about 52.50206 degrees.
    GpsRecord a = FixRecord(0, 5230, 1234, 1322, 5678, 'A');
    GpsRecord south = FixRecord(30, 3355, 5000, 1512, 3000, 'C');
    south.latHemisphere = 'S';
    south.lonHemisphere = 'W';
    // Status 'B' is read as decimal degrees: 48 and 1372 give 48.1372.
    GpsRecord b = FixRecord(60, 48, 1372, 11, 5820, 'B');
    b.latHemisphere = 'S';  // no sign from the hemisphere in decimal degrees
    // The position of 1 would show up in the result if a record without a fix were converted.
    GpsRecord v = FixRecord(90, 1, 1, 1, 1, 'V');
    GpsRecord odd = FixRecord(120, 9, 9, 9, 9, 'X');
    const GpsRecord records[] = {a, south, b, v, odd};

    const std::vector<_GpsValEntry> e = ConvertGpsRecords(records, std::size(records));
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(+e[0].index, 0u);
    EXPECT_EQ(+e[0].valid, 1);
    EXPECT_NEAR(+e[0].latitude, 52 + 30.1234 / 60, 1e-9);
    EXPECT_NEAR(+e[0].longitude, 13 + 22.5678 / 60, 1e-9);
    EXPECT_NEAR(+e[0].speed, 10.5 * 1.852, 1e-9) << "knots become km/h";
    EXPECT_EQ(+e[0].heading, 90);

    // For degrees and minutes, south and west turn the sign.
    EXPECT_NEAR(+e[1].latitude, -(33 + 55.5 / 60), 1e-9);
    EXPECT_NEAR(+e[1].longitude, -(15 + 12.3 / 60), 1e-9);
    EXPECT_NEAR(+e[1].speed, 10.5, 1e-9) << "'C' speeds are km/h already";

    EXPECT_NEAR(+e[2].latitude, 48.1372, 1e-9);
    EXPECT_NEAR(+e[2].longitude, 11.582, 1e-9);
    EXPECT_NEAR(+e[2].speed, 10.5, 1e-9);

    // A 'V' record keeps its own frame number and loses only its validity; position and speed come
    // from the entry before.
    EXPECT_EQ(+e[3].index, 90u);
    EXPECT_EQ(+e[3].valid, 0);
    EXPECT_EQ(+e[3].latitude, +e[2].latitude);
    EXPECT_EQ(+e[3].speed, +e[2].speed);

    // The index stays at 90 although the record says 120.
    EXPECT_EQ(+e[4].index, +e[3].index) << "an unknown status repeats the previous value whole";
    EXPECT_EQ(+e[4].valid, 0);
    EXPECT_EQ(+e[4].latitude, +e[2].latitude);
}

TEST(GpsConversion, NoFixBeforeAnyOtherValueShowsNothing)
{
    // Neither record has an earlier value to repeat, so the positions stay zero instead of showing
    // their own 5230 and 1322.
    const GpsRecord records[] = {FixRecord(5, 5230, 1, 1322, 1, 'V'), FixRecord(7, 5230, 1, 1322, 1, '?')};
    for (const _GpsValEntry& e : ConvertGpsRecords(records, 2)) {
        EXPECT_EQ(+e.valid, 0);
        EXPECT_EQ(+e.latitude, 0);
        EXPECT_EQ(+e.longitude, 0);
    }
}

// ---- the state of each frame

std::vector<_GpsValEntry> Track(std::initializer_list<std::pair<uint32_t, uint8_t>> values)
{
    std::vector<_GpsValEntry> out;
    for (auto [frame, valid] : values) {
        _GpsValEntry e{};
        e.index = frame;
        e.valid = valid;
        // The latitude tells which entry was used: the value at frame 10 has latitude 60.
        e.latitude = 50 + frame;
        e.longitude = 8;
        e.speed = 30;
        e.heading = 180;
        out.push_back(e);
    }
    return out;
}

// Steps through both ends of the range, with a cleared frame each time so that no state carries
// over from the frame before. The track itself keeps its place between calls.
std::vector<int32_t> States(GpsTrack& track, uint32_t from, uint32_t to)
{
    std::vector<int32_t> out;
    for (uint32_t n = from; n <= to; ++n) {
        _frame_t f{};
        track.Step(n, f);
        out.push_back(+f.gps_state);
    }
    return out;
}

TEST(GpsPerFrame, AfterASeekFarBeforeTheNextValueNoFixThenNothingThenTheFix)
{
    GpsTrack track;
    track.Assign(Track({{0, 1}, {300, 1}, {330, 0}}));
    // Place picks the first value at or after the frame, here the one at 300.
    const _GpsValEntry* placed = track.Place(200);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(+placed->index, 300u);
    const std::vector<int32_t> s = States(track, 200, 300);
    // The limit is 60 frames: up to 239 the value at 300 is further away than that and the fix
    // counts as lost, while from 240 on the track just waits for it.
    for (uint32_t n = 200; n < 240; ++n)
        EXPECT_EQ(s[n - 200], gps_no_fix) << n;
    for (uint32_t n = 240; n < 300; ++n)
        EXPECT_EQ(s[n - 200], gps_nothing_new) << n;
    EXPECT_EQ(s[100], gps_fix);

    _frame_t f{};
    track.Step(330, f);
    EXPECT_EQ(+f.gps_state, gps_no_fix) << "a value without a fix";
}

TEST(GpsPerFrame, TheLastValueHoldsForSixtyFramesThenTheFixIsLost)
{
    GpsTrack track;
    track.Assign(Track({{10, 1}}));
    _frame_t f{};
    track.Step(10, f);
    EXPECT_EQ(+f.gps_state, gps_fix);
    EXPECT_EQ(+f.latitude, 60);
    EXPECT_EQ(+f.heading, 180);
    // Frame 70 is exactly 60 after the value and still holds; 71 is the first one beyond.
    track.Step(70, f);
    EXPECT_EQ(+f.gps_state, gps_fix);
    track.Step(71, f);
    EXPECT_EQ(+f.gps_state, gps_no_fix);
    EXPECT_EQ(+track.Place(500)->index, 10u) << "past the end: the last value";

    GpsTrack none;
    none.Step(0, f);
    EXPECT_EQ(+f.gps_state, gps_no_fix);
    EXPECT_EQ(none.Place(0), nullptr);
}

TEST(GpsPerFrame, FramesBeforeAnEarlyValueBringNothingNew)
{
    // "60 frames before frame 20" must not wrap around to a huge frame number.
    GpsTrack track;
    track.Assign(Track({{0, 1}, {20, 1}, {60, 1}, {150, 1}}));
    // One entry for each frame from 0 to 20; only the two frames with a value of their own report
    // a fix.
    std::vector<int32_t> want(21, gps_nothing_new);
    want[0] = want[20] = gps_fix;
    EXPECT_EQ(States(track, 0, 20), want);
    EXPECT_EQ(States(track, 21, 21), (std::vector<int32_t>{gps_nothing_new})) << "60 is 39 frames away";
    // Placing at 61 passes the value at 60, so the next one is 150, beyond the 60-frame limit.
    track.Place(61);
    EXPECT_EQ(States(track, 61, 61), (std::vector<int32_t>{gps_no_fix})) << "150 is 89 frames away";
}

// ---- G-sensor

struct Scale {
    int16_t v;
    uint8_t gain;
    int16_t want;
};

// The factor is 1 + gain / 20, so gain 20 doubles: 900 becomes 1800 and is cut to 1024. Truncation
// goes towards zero, so -7 at gain 3 is -8.05 and gives -8, and 33 at gain 1 is 34.65 and gives
// 34.
TEST(GSensorScale, GainsScaleTruncateAndLimit)
{
    const Scale table[] = {
        {900, 20, 1024}, {-900, 20, -1024}, {100, 0, 100},      {100, 3, 114} /* 1.15 × 100 is 114.999… in doubles */,
        {-7, 3, -8},     {1024, 0, 1024},   {-32768, 0, -1024}, {33, 1, 34}};
    for (const Scale& c : table) {
        // Each axis has its own gain. Only x varies with the table; y stays zero, and z shows the
        // largest gain on a sample of 1.
        const uint8_t gains[3] = {c.gain, 0, 255};
        const GSensorSample out = ScaleGSensorSample({77, c.v, 0, 1}, gains);
        EXPECT_EQ(+out.x, c.want) << c.v << " gain " << int(c.gain);
        EXPECT_EQ(+out.index, 77);
        EXPECT_EQ(+out.y, 0);
        EXPECT_EQ(+out.z, 13) << "gain 255: × 13.75, truncated";
    }
}

}  // namespace
}  // namespace zrtest
