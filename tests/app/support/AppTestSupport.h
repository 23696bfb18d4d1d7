#pragma once
// What the window tests on zrcam cards share: serving the event loop until a
// condition holds, writing a recording into a card image's slot, and a click
// on a line of the timeline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "controls/base/WinRect.h"
#include "controls/grid/CGridCtrl.h"
#include "storage/ZrfsCardLayout.h"
#include "support/TestCard.h"

namespace apptest {

// Serves the event loop until `done` answers true or `ms` milliseconds passed;
// what `done` answers last.
template <typename Done>
bool ServeUntil(Done done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Puts the recording `plan` into the card's table position `position`.
inline void WriteSlot(testsupport::TestCard& card, int position, const zrcam::RecordingPlan& plan)
{
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    ASSERT_EQ(zrcam::WriteRecording(card.ImagePath(), zrfs::SlotStart(card.Volume(), position), layout), 0);
}

// A real click on line `line` of the timeline grid, and with `twice` a
// double-click after it.
inline void ClickGridLine(controls::CGridCtrl& grid, int line, bool twice = false)
{
    controls::WinRect r;
    ASSERT_TRUE(grid.GetCellRect(line, 1, &r)) << line;
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

}  // namespace apptest
