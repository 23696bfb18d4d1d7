#include <gtest/gtest.h>

#include <cstdint>

#include "platform/qt/SinkCursor.h"

using platform::qt::SinkCursor;

namespace {

constexpr uint32_t kRate = 32000;  // bytes per second: 16000 Hz, 16-bit mono
constexpr int64_t kMs = 1000000;

uint64_t BytesIn(int64_t ms) { return static_cast<uint64_t>(ms) * kRate / 1000; }

}  // namespace

// A fake sink: it takes 200 ms ahead, and reports what it played, with the
// sound server's latency already taken off, now and then.
TEST(SinkCursor, FollowsWhatTheSinkReportsHeardNotWhatItTook)
{
    SinkCursor cursor(kRate);
    cursor.Pulled(BytesIn(200));
    EXPECT_EQ(cursor.HeardAt(50 * kMs), 0u) << "nothing is heard before the sink says so";

    cursor.Heard(BytesIn(10), 60 * kMs);
    EXPECT_EQ(cursor.HeardAt(60 * kMs), BytesIn(10));
    // Between reports the sound goes on at its rate...
    EXPECT_EQ(cursor.HeardAt(100 * kMs), BytesIn(50));
    // ...but never past what the sink took.
    EXPECT_EQ(cursor.HeardAt(400 * kMs), BytesIn(200));
    cursor.Pulled(BytesIn(100));
    EXPECT_EQ(cursor.HeardAt(400 * kMs), BytesIn(300));
}

TEST(SinkCursor, NeverGoesBackWhenALaterReportIsBehindTheEstimate)
{
    SinkCursor cursor(kRate);
    cursor.Pulled(BytesIn(500));
    cursor.Heard(BytesIn(100), 100 * kMs);
    EXPECT_EQ(cursor.HeardAt(150 * kMs), BytesIn(150));
    cursor.Heard(BytesIn(140), 150 * kMs);  // the server fell behind a little
    EXPECT_EQ(cursor.HeardAt(150 * kMs), BytesIn(150));
    EXPECT_EQ(cursor.HeardAt(170 * kMs), BytesIn(160));
}

TEST(SinkCursor, WhatWasQueuedBeforeAMarkSoundsFirst)
{
    SinkCursor cursor(kRate);
    cursor.Pulled(BytesIn(300));
    cursor.Heard(BytesIn(100), 100 * kMs);
    cursor.Mark();  // 200 ms still queued
    EXPECT_EQ(cursor.HeardAt(100 * kMs), 0u);
    EXPECT_EQ(cursor.HeardAt(250 * kMs), 0u);
    cursor.Pulled(BytesIn(200));
    EXPECT_EQ(cursor.HeardAt(350 * kMs), BytesIn(50));
}

TEST(SinkCursor, StartForgetsTheLastStream)
{
    SinkCursor cursor(kRate);
    cursor.Pulled(BytesIn(300));
    cursor.Heard(BytesIn(250), 300 * kMs);
    EXPECT_EQ(cursor.HeardAt(300 * kMs), BytesIn(250));
    cursor.Start();
    EXPECT_EQ(cursor.HeardAt(400 * kMs), 0u);
    cursor.Pulled(BytesIn(100));
    EXPECT_EQ(cursor.HeardAt(400 * kMs), 0u) << "the new stream has reported nothing yet";
    cursor.Heard(BytesIn(20), 400 * kMs);
    EXPECT_EQ(cursor.HeardAt(410 * kMs), BytesIn(30));
}
