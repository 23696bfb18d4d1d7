// What the grid tells its owner: sent notifications with their record and
// answer, and the posted click command behind them.
#include "controls/grid/CGridCtrl.h"
#include "support/WidgetTestSupport.h"

#include <QObject>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace controls;

namespace {

// The owner reads the record through the raw address in lParam, so a moved field would be misread
// without any error. The offsets hold for 8-byte pointers and let iRow follow the 32-bit code
// without padding; a change stops the build.
static_assert(offsetof(GridNotify, hwndFrom) == 0x00);
static_assert(offsetof(GridNotify, idFrom) == 0x08);
static_assert(offsetof(GridNotify, code) == 0x10);
static_assert(offsetof(GridNotify, iRow) == 0x14);
static_assert(offsetof(GridNotify, iColumn) == 0x18);

// notify is filled only for WM_NOTIFY and stays zeroed for a command.
struct Received {
    uint32_t msg;
    uintptr_t wParam;
    GridNotify notify;  // copied while the record is alive
    intptr_t lParam;
};

class GridNotifyTest : public testing::Test {
protected:
    void SetUp() override
    {
        grid.SetDlgCtrlID(1033);
        grid.SetOwner(&owner, [this](const ControlMessage& m) -> intptr_t {
            Received r{m.msg, m.wParam, {}, m.lParam};
            // Only here is lParam the address of a GridNotify. For WM_COMMAND it is the address of
            // the grid itself and must not be read as a record.
            if (m.msg == WM_NOTIFY)
                r.notify = *reinterpret_cast<const GridNotify*>(m.lParam);
            received.push_back(r);
            // Becomes the return value of SendMessageToParent().
            return answer;
        });
    }

    CGridCtrl grid{3, 2, 1, 0};
    QObject owner;
    std::vector<Received> received;
    intptr_t answer = 0;
};

TEST_F(GridNotifyTest, WithoutAnOwnerTheAnswerIsZero)
{
    CGridCtrl lone(2, 2);
    EXPECT_EQ(lone.SendMessageToParent(1, 1, LVN_BEGINLABELEDITW), 0);
    lone.PostClickCommand();  // nowhere to go: dropped
    // Runs the queue to show that the dropped command does no harm later; there is nothing to
    // compare.
    test::ProcessPosted();
}

TEST_F(GridNotifyTest, RecordCarriesGridIdCodeAndCell)
{
    struct Case {
        uint32_t code;
        int32_t value;  // the code as the owner's signed constant
        int row, col;
    };
    // The codes are unsigned in the record: NM_CLICK is stored as 0xFFFFFFFE and reads as -2 once
    // cast. The cell is passed on as given, even -1, -1.
    const Case cases[] = {
        {NM_CLICK, -2, 1, 1},
        {NM_DBLCLK, -3, 2, 0},
        {NM_RCLICK, -5, -1, -1},
        {LVN_ITEMCHANGING, -100, 0, 1},
        {LVN_ITEMCHANGED, -101, 1, 0},
        {LVN_BEGINLABELEDITW, -175, 2, 1},
        {LVN_ENDLABELEDITW, -176, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        received.clear();
        // Each case gets its own answer, -20 for NM_CLICK, so one left from the case before cannot
        // pass.
        answer = c.value * 10;
        EXPECT_EQ(grid.SendMessageToParent(c.row, c.col, c.code), c.value * 10);
        ASSERT_EQ(received.size(), 1u);
        const Received& r = received[0];
        EXPECT_EQ(r.msg, WM_NOTIFY);
        EXPECT_EQ(r.wParam, 1033u);
        EXPECT_EQ(r.notify.hwndFrom, &grid);
        EXPECT_EQ(r.notify.idFrom, 1033u);
        EXPECT_EQ(static_cast<int32_t>(r.notify.code), c.value);
        EXPECT_EQ(r.notify.iRow, c.row);
        EXPECT_EQ(r.notify.iColumn, c.col);
    }
}

TEST_F(GridNotifyTest, SentNotificationsArriveAtOnceThePostedCommandLater)
{
    grid.SendMessageToParent(1, 1, LVN_ITEMCHANGING);
    // Posted between the sent notifications on purpose: it must still arrive after all three.
    grid.PostClickCommand();
    grid.SendMessageToParent(1, 1, LVN_ITEMCHANGED);
    grid.SendMessageToParent(1, 1, NM_CLICK);
    ASSERT_EQ(received.size(), 3u);
    test::ProcessPosted();
    ASSERT_EQ(received.size(), 4u);
    const uint32_t codes[] = {LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received[i].notify.code, codes[i]);
    const Received& command = received[3];
    EXPECT_EQ(command.msg, WM_COMMAND);
    EXPECT_EQ(command.wParam & 0xFFFF, 1033u);               // control id
    // BN_CLICKED is 0 in the Windows API, so the whole wParam equals the control id.
    EXPECT_EQ(command.wParam >> 16, uintptr_t{BN_CLICKED});  // notification code
    EXPECT_EQ(command.lParam, reinterpret_cast<intptr_t>(&grid));
}

TEST_F(GridNotifyTest, ACommandStillQueuedWhenTheOwnerGoesIsDropped)
{
    auto shortLived = std::make_unique<QObject>();
    int calls = 0;
    grid.SetOwner(shortLived.get(), [&](const ControlMessage&) { return intptr_t{++calls}; });
    grid.PostClickCommand();
    // The owner dies between posting and delivery. Its handler must not run then, as whatever it
    // captured may be gone too.
    shortLived.reset();
    test::ProcessPosted();
    EXPECT_EQ(calls, 0);
}

}  // namespace
