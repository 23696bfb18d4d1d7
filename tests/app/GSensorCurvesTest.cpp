// Where the G-sensor graph draws, without a window: baseline, ruler tiles, the
// curves of a short series (all of it) and of a long one (around the play
// position), the cursor line and the value text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/gsensor/GSensorCurves.h"

namespace {

using app::CurvePlan;
using app::DenseAnchor;
using app::GraphSegment;
using app::GSensorAxis;
using app::GSensorSeries;
using app::RulerCopy;

// A series of `n` samples, one a frame, whose x is the given units (64 raw a unit).
std::unique_ptr<GSensorSeries> Series(const std::vector<int16_t>& xRaw, int width)
{
    // The header must come before the block: the series counts no more samples than the last
    // header announced, and a new header drops what was held before.
    std::vector<GSensorSample> samples;
    // Y mirrors X and Z stays zero, so one input gives a rising, a falling and a level curve to
    // check. The sample number doubles as the frame number SetCursor looks for.
    for (size_t i = 0; i < xRaw.size(); ++i)
        samples.push_back({uint16_t(i), xRaw[i], int16_t(-xRaw[i]), 0});
    auto s = std::make_unique<GSensorSeries>();
    // The header states its size in bytes, not samples.
    s->SetInfo({uint32_t(samples.size() * sizeof(GSensorSample)), 0, 0, 0});
    std::vector<uint8_t> bytes(samples.size() * sizeof(GSensorSample));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(bytes.data(), samples.data(), bytes.size());
    s->SetData(bytes.data(), bytes.size());
    s->PrepareGraph(width);
    return s;
}

// Every curve of such a series lies on the baseline, for tests where only x positions or counts
// matter.
std::unique_ptr<GSensorSeries> Flat(int n, int width) { return Series(std::vector<int16_t>(size_t(n), 0), width); }

TEST(GSensorCurves, BaselineSitsHigherInLayoutModeZero)
{
    EXPECT_EQ(app::GraphBaseline(54, 2), 34);
    EXPECT_EQ(app::GraphBaseline(54, 1), 34);
    EXPECT_EQ(app::GraphBaseline(54, 0), 22);
    EXPECT_EQ(app::GraphBaseline(79, 2), 46);
}

TEST(GSensorCurves, RulerIsTiledFromItsTwentiethColumnAcrossTheWholeBitmap)
{
    // The first copy is the whole ruler; each later one skips its first 20 columns and adds 100
    // pixels. 120 + 12 * 100 = 1320 is the first end to reach 1280, hence 13 copies, the last
    // running past the edge.
    const std::vector<RulerCopy> copies = app::RulerCopies(120, 1280);
    ASSERT_EQ(copies.size(), 13u);
    EXPECT_EQ(copies[0], (RulerCopy{0, 0, 120}));
    EXPECT_EQ(copies[1], (RulerCopy{120, 20, 100}));
    EXPECT_EQ(copies.back(), (RulerCopy{1320 - 100, 20, 100}));
    for (size_t i = 1; i < copies.size(); ++i)
        EXPECT_EQ(copies[i].destX, copies[i - 1].destX + copies[i - 1].width) << "no gap before copy " << i;

    // Rulers too narrow to tile are drawn once, or not at all.
    EXPECT_EQ(app::RulerCopies(20, 1280), (std::vector<RulerCopy>{{0, 0, 20}}));
    // At 20 columns or fewer nothing is left to repeat after the skipped part, so tiling would
    // never advance.
    EXPECT_EQ(app::RulerCopies(5, 1280), (std::vector<RulerCopy>{{0, 0, 5}}));
    EXPECT_TRUE(app::RulerCopies(0, 1280).empty());
    // The narrowest ruler that tiles: one column a copy, from 21 up to the last pixel.
    EXPECT_EQ(app::RulerCopies(21, 1280).back().destX, 1279);
}

TEST(GSensorCurves, ShortSeriesIsDrawnWholeWithALevelEnd)
{
    // Three samples in 300 pixels: 100 pixels each, from the graph's left edge.
    const auto s = Series({64, -128, 640}, 300);
    DenseAnchor anchor;
    const CurvePlan plan = app::PlanCurves(*s, 150, anchor);
    EXPECT_FALSE(plan.dense);
    // With the baseline at 34, 64 raw is one unit up (33), -128 two down (36) and 640 ten up (24).
    // The last sample has no successor, so its height is held for one more step.
    EXPECT_EQ(app::CurveSegments(*s, GSensorAxis::kX, plan, 34, 300),
              (std::vector<GraphSegment>{{20, 33, 120, 36}, {120, 36, 220, 24}, {220, 24, 320, 24}}));
    EXPECT_EQ(app::CurveSegments(*s, GSensorAxis::kY, plan, 34, 300),
              (std::vector<GraphSegment>{{20, 35, 120, 32}, {120, 32, 220, 44}, {220, 44, 320, 44}}));
    EXPECT_EQ(app::CurveSegments(*s, GSensorAxis::kZ, plan, 34, 300).size(), 3u);
}

TEST(GSensorCurves, ScaleDecidesBetweenWholeAndDense)
{
    // A series turns dense when width / samples falls below 3: 848 / 282 is 3.007 and drawn whole,
    // 848 / 283 is 2.996 and dense. Exactly 3, as in 6 / 2, is still whole.
    struct Case {
        int samples, width;
        bool dense;
    } cases[] = {{300, 1280, false}, {1000, 1280, true}, {282, 848, false}, {283, 848, true}, {2, 6, false}};
    for (const Case& c : cases) {
        DenseAnchor anchor;
        EXPECT_EQ(app::PlanCurves(*Flat(c.samples, c.width), 100, anchor).dense, c.dense)
            << c.samples << " in " << c.width;
    }
}

TEST(GSensorCurves, DenseSeriesIsDrawnAroundThePlayPositionThreePixelsASample)
{
    // 1000 samples, x = sample number / 64 units (so y = 34 - i / 64).
    std::vector<int16_t> xs;
    for (int i = 0; i < 1000; ++i)
        xs.push_back(int16_t(i));
    // The largest value, 999 / 64 = 15.6 units, stays under the limit of 16, so no height is cut
    // off.
    auto s = Series(xs, 1280);
    s->SetCursor(500);
    ASSERT_EQ(s->CursorIndex(), 500);
    DenseAnchor anchor;
    const CurvePlan plan = app::PlanCurves(*s, 600, anchor);
    ASSERT_TRUE(plan.dense);
    const std::vector<GraphSegment> seg = app::CurveSegments(*s, GSensorAxis::kX, plan, 34, 1280);

    // Sample 500 at the cursor; later ones to the right, earlier ones to the left.
    const auto at = [](int i) { return int(34 - i / 64.0); };
    ASSERT_FALSE(seg.empty());
    // The segments right of the cursor come first in the list, starting at the cursor itself.
    EXPECT_EQ(seg.front(), (GraphSegment{600, at(500), 603, at(501)}));
    // Segments to the left are stored left end first as well, although they are reached going
    // backwards.
    const GraphSegment back{597, at(499), 600, at(500)};
    EXPECT_NE(std::find(seg.begin(), seg.end(), back), seg.end());
    for (const GraphSegment& g : seg) {
        EXPECT_GE(g.x1, app::kGraphLeft) << "nothing left of the graph";
        EXPECT_LT(g.x2 + 3, 1280) << "nothing beyond the window";
    }
    // Right: until x + 6 leaves the window (from 600 to 1272); left: down to the edge.
    const auto forward = std::count_if(seg.begin(), seg.end(), [](const GraphSegment& g) { return g.x1 >= 600; });
    // Starts run 600, 603, ... 1272, which makes 225; 1275 + 6 would pass 1280. The samples last
    // beyond that, so the window ends the run.
    EXPECT_EQ(forward, (1273 - 600 + 2) / 3);
    // Stepping back from 600 by threes reaches 21; the next segment would start at 18 and is cut
    // to the edge at 20.
    const auto last = std::min_element(seg.begin(), seg.end(), [](auto& a, auto& b) { return a.x1 < b.x1; });
    EXPECT_EQ(last->x1, app::kGraphLeft) << "the segment across the edge starts on it";
}

TEST(GSensorCurves, DenseDrawingNearTheStartReadsNoSampleBeforeTheFirst)
{
    // With the cursor one pixel right of the edge there is room for a piece to the left, but it
    // would need sample -1.
    auto s = Flat(1000, 1280);
    s->SetCursor(0);
    DenseAnchor anchor;
    const CurvePlan plan = app::PlanCurves(*s, 21, anchor);
    const std::vector<GraphSegment> seg = app::CurveSegments(*s, GSensorAxis::kZ, plan, 34, 1280);
    ASSERT_FALSE(seg.empty());
    EXPECT_EQ(seg.front(), (GraphSegment{21, 34, 24, 34}));
    // 418 segments, the forward run alone, so nothing was added on the left.
    EXPECT_EQ(seg.size(), size_t((1273 - 21 + 2) / 3));
}

TEST(GSensorCurves, DenseCurvesStayPutWhileThePlayPositionStaysOnOneSample)
{
    auto s = Flat(1000, 1280);
    // One anchor is shared by all three plans: it carries the entry and its x from one call to the
    // next. A fresh anchor each time would let the curves follow the cursor.
    DenseAnchor anchor;
    s->SetCursor(100);
    EXPECT_EQ(app::PlanCurves(*s, 300, anchor).startX, 300);
    EXPECT_EQ(app::PlanCurves(*s, 302, anchor).startX, 300) << "same entry: the curves do not move";
    s->SetCursor(101);
    // A new entry takes the cursor's current x as its start.
    EXPECT_EQ(app::PlanCurves(*s, 303, anchor).startX, 303);
}

TEST(GSensorCurves, FewerThanTwoSamplesDrawNoCurve)
{
    // A single sample does not even get the level end that closes a longer series.
    for (int n : {0, 1}) {
        auto s = Flat(n, 848);
        DenseAnchor anchor;
        EXPECT_TRUE(app::CurveSegments(*s, GSensorAxis::kX, app::PlanCurves(*s, 100, anchor), 34, 848).empty());
    }
}

TEST(GSensorCurves, CursorLineOnlyRightOfTheEdgeAndWithSamples)
{
    const auto s = Flat(10, 848);
    EXPECT_FALSE(app::CursorLineShown(*s, 15));
    // The edge column itself does not count as inside the graph.
    EXPECT_FALSE(app::CursorLineShown(*s, 20));
    EXPECT_TRUE(app::CursorLineShown(*s, 21));
    EXPECT_FALSE(app::CursorLineShown(*Flat(0, 848), 100));
}

TEST(GSensorCurves, ValueTextHasLabelSignAndMagnitudeInG)
{
    // The values are already in G; one unit is 0.125 G, so -8 units read as -1 G.
    const auto texts = app::ValueTexts({-8.0 * 0.125, 0.0, 2.0});
    EXPECT_EQ(texts[0].x, 20);
    EXPECT_EQ(texts[0].label, "X :");
    // The sign is a text of its own, so the magnitude carries no minus.
    EXPECT_EQ(texts[0].sign, "-");
    EXPECT_EQ(texts[0].magnitude, "1.000G");
    EXPECT_EQ(texts[1].x, 120);
    EXPECT_EQ(texts[1].label, "Y :");
    // Zero is shown with a plus.
    EXPECT_EQ(texts[1].sign, "+");
    EXPECT_EQ(texts[1].magnitude, "0.000G");
    EXPECT_EQ(texts[2].x, 220);
    EXPECT_EQ(texts[2].label, "Z :");
    EXPECT_EQ(texts[2].magnitude, "2.000G");
}

}  // namespace
