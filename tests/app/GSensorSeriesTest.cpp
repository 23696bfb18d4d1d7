// The G-sensor graph's samples without a window: conversion, the counts a block
// and its header may claim, the scale, and the entry at the play position.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/gsensor/GSensorSeries.h"

namespace {

using app::GSensorSeries;
using app::GSensorValues;

std::vector<uint8_t> Block(const std::vector<GSensorSample>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * sizeof(GSensorSample));
    if (!samples.empty())
        std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<GSensorSample> Ramp(int n, int step = 1)
{
    std::vector<GSensorSample> out;
    for (int i = 0; i < n; ++i)
        out.push_back({uint16_t(i * step), int16_t(i), int16_t(-i), int16_t(2 * i)});
    return out;
}

GSensorHeader HeaderFor(size_t samples) { return {uint32_t(samples * sizeof(GSensorSample)), 3, 3, 3}; }

// The series after a header announcing `announced` samples and a block holding `held`.
std::unique_ptr<GSensorSeries> Fed(size_t announced, const std::vector<GSensorSample>& held, int width = 1280)
{
    auto s = std::make_unique<GSensorSeries>();
    s->SetInfo(HeaderFor(announced));
    // The block is exactly as large as what it holds, so a read beyond it is caught.
    const std::vector<uint8_t> bytes = Block(held);
    s->SetData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    s->PrepareGraph(width);
    return s;
}

// ---- conversion

TEST(GSensorSeries, RawValuesBecomeUnitsOf64LimitedTo16)
{
    struct Case {
        int16_t raw;
        double units;
    } cases[] = {{0, 0.0},     {64, 1.0},    {-64, -1.0},    {32, 0.5},
                 {1024, 16.0}, {2048, 16.0}, {-2048, -16.0}, {-1025, -16.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(app::GSensorUnits(c.raw), c.units) << c.raw;

    const auto s = Fed(1, {{7, 2048, -64, 100}});
    EXPECT_DOUBLE_EQ(s->Shown(0).x, 16.0);
    EXPECT_DOUBLE_EQ(s->Shown(0).y, -1.0);
    EXPECT_DOUBLE_EQ(s->Shown(0).z, 100 / 64.0);
    EXPECT_EQ(s->Shown(0).index, 7);
}

// ---- counts

TEST(GSensorSeries, CountIsCutToWhatTheBlockHoldsAndToTheArray)
{
    struct Case {
        size_t announced, held;
        int count;
    } cases[] = {
        {10, 10, 10},       {1000, 10, 10},  // the header claims more than the block holds
        {10, 1000, 10},                      // the block holds more than announced
        {8500, 8500, 8500}, {8501, 8501, 8500}, {20000, 9000, 8500}, {0, 5, 0}, {5, 0, 0},
    };
    for (const Case& c : cases) {
        const auto s = Fed(c.announced, Ramp(int(c.held)));
        EXPECT_EQ(s->SampleCount(), c.count) << c.announced << " announced, " << c.held << " held";
        EXPECT_EQ(s->ShownCount(), c.count) << c.announced << " announced, " << c.held << " held";
        if (c.count)
            EXPECT_EQ(s->Shown(c.count - 1).index, c.count - 1);
    }
}

TEST(GSensorSeries, AnOddBlockSizeReadsOnlyWholeSamples)
{
    GSensorSeries s;
    s.SetInfo({20, 0, 0, 0});
    const std::vector<uint8_t> bytes = Block(Ramp(3));
    s.SetData(bytes.data(), 20);
    EXPECT_EQ(s.SampleCount(), 2);
}

TEST(GSensorSeries, SamplesOfAnEarlierHeaderAreNotShownUnderANewOne)
{
    auto s = Fed(300, Ramp(300));
    ASSERT_EQ(s->ShownCount(), 300);
    s->SetInfo(HeaderFor(50));  // the next recording's header, its block not yet here
    s->PrepareGraph(1280);
    EXPECT_EQ(s->ShownCount(), 0);
}

TEST(GSensorSeries, AHeaderWithoutSamplesEmptiesThePlot)
{
    auto s = Fed(300, Ramp(300));
    EXPECT_TRUE(s->SetInfo({0, 3, 3, 3}));
    s->PrepareGraph(1280);
    EXPECT_EQ(s->ShownCount(), 0);
    EXPECT_DOUBLE_EQ(s->Shown(5).y, 0.0);
    EXPECT_FALSE(s->SetInfo(HeaderFor(1)));
}

// ---- scale

TEST(GSensorSeries, ScaleIsWidthPerSample)
{
    EXPECT_DOUBLE_EQ(GSensorSeries().XScale(), GSensorSeries::kUnscaled);
    EXPECT_DOUBLE_EQ(Fed(1000, Ramp(1000))->XScale(), 1.28);
    EXPECT_NEAR(Fed(300, Ramp(300))->XScale(), 4.2667, 1e-4);
    auto s = Fed(300, Ramp(300));
    s->Rescale(600);
    EXPECT_DOUBLE_EQ(s->XScale(), 2.0);
}

// ---- the play position

TEST(GSensorSeries, CursorFindsTheIntervalOfTheFrameAndShowsThatFramesValues)
{
    // Samples every third frame from frame 3; x = -512 is -8 units, -1 G.
    std::vector<GSensorSample> samples = {{3, -512, 64, 8}, {6, 128, 0, 0}, {9, 256, 0, 0}, {12, 512, 0, 0}};
    auto s = Fed(samples.size(), samples);
    struct Step {
        int frame;
        int cursorIndex;
        std::optional<double> x;  // the value text's x, when drawn
    } steps[] = {
        {0, 0, std::nullopt},                 // before the first sample
        {3, 0, -1.0},                         // the lower end
        {4, 0, std::nullopt},                 // between samples
        {6, 1, 0.25},                         // the upper end: its own values, and the interval moves on
        {7, 1, std::nullopt},  {12, 2, 1.0},  // a jump: found from the start; the last interval does not move on
        {40, 2, std::nullopt},                // beyond the last sample
        {3, 0, -1.0},                         // back to the start
        {10, 2, std::nullopt},
    };
    for (const Step& st : steps) {
        const std::optional<GSensorValues> v = s->SetCursor(st.frame);
        EXPECT_EQ(s->CursorIndex(), st.cursorIndex) << "frame " << st.frame;
        ASSERT_EQ(v.has_value(), st.x.has_value()) << "frame " << st.frame;
        if (v)
            EXPECT_DOUBLE_EQ(v->x, *st.x) << "frame " << st.frame;
    }
}

TEST(GSensorSeries, CursorWithFewerThanTwoSamplesDoesNothing)
{
    for (int n : {0, 1}) {
        auto s = Fed(size_t(n), Ramp(n));
        EXPECT_FALSE(s->SetCursor(0).has_value());
        EXPECT_EQ(s->CursorIndex(), 0);
    }
}

TEST(GSensorSeries, ShorterSeriesBringsTheCursorBackInside)
{
    auto s = Fed(100, Ramp(100));
    s->SetCursor(90);
    ASSERT_EQ(s->CursorIndex(), 90);
    // Fed again without a header: the same block, only three samples long.
    const std::vector<uint8_t> bytes = Block(Ramp(3));
    s->SetData(bytes.data(), bytes.size());
    s->PrepareGraph(1280);
    EXPECT_EQ(s->CursorIndex(), 0);
    EXPECT_TRUE(s->SetCursor(2).has_value());
}

}  // namespace
