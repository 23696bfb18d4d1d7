#pragma once
// What the window tests on zrcam cards share: serving the event loop until a
// condition holds, and writing a recording into a card image's slot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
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

}  // namespace apptest
