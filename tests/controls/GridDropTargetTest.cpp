// The drop target hands drags over the grid to the grid and refuses the rest.
#include "GridTestSupport.h"

#include "controls/base/VirtualKeys.h"
#include "controls/grid/CGridDropTarget.h"
#include "support/WidgetTestSupport.h"

#include <QMimeData>

using namespace controls;
using namespace controls::test;

namespace {

// Checks which calls a drop target passes on to its grid, and how it is registered. DropGrid
// overrides the grid's drag handlers with fixed answers, copy on entering and move on dragging
// over, so the effect returned shows which handler was reached; counters and the last keys and
// point show what arrived. A target forwards only for the viewport of the grid it is registered
// with, so each call is tried again with an unrelated widget.
class DropGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    uint32_t OnDragEnter(const QMimeData*, uint32_t keyState, QPoint point) override
    {
        lastKeys = keyState;
        lastPoint = point;
        return DROPEFFECT_COPY;
    }
    uint32_t OnDragOver(const QMimeData*, uint32_t, QPoint) override { return DROPEFFECT_MOVE; }
    bool OnDrop(const QMimeData*, uint32_t, QPoint) override { return ++drops, true; }
    void OnDragLeave() override { ++leaves; }
    uint32_t lastKeys = 0;
    QPoint lastPoint;
    int drops = 0;
    int leaves = 0;
};

TEST(GridDropTarget, RegistersOnceOnTheFirstSize)
{
    DropGrid grid(5, 3, 1, 0);
    grid.resize(200, 100);
    ASSERT_TRUE(ShowAndWait(grid));
    EXPECT_TRUE(grid.GetDropTarget().IsRegistered());
    EXPECT_TRUE(grid.viewport()->acceptDrops());
    // Showing the grid has registered its target already, so a second try fails.
    EXPECT_FALSE(grid.GetDropTarget().Register(&grid));
    CGridDropTarget other;
    EXPECT_FALSE(other.Register(nullptr));
}

TEST(GridDropTarget, ForwardsForTheGridOnly)
{
    DropGrid grid(5, 3, 1, 0);
    CGridDropTarget target;
    ASSERT_TRUE(target.Register(&grid));
    QWidget elsewhere;
    QMimeData data;
    EXPECT_EQ(target.OnDragEnter(grid.viewport(), &data, MK_LBUTTON, {4, 5}), DROPEFFECT_COPY);
    EXPECT_EQ(grid.lastKeys, uint32_t(MK_LBUTTON));
    EXPECT_EQ(grid.lastPoint, QPoint(4, 5));
    EXPECT_EQ(target.OnDragOver(grid.viewport(), &data, 0, {}), DROPEFFECT_MOVE);
    EXPECT_TRUE(target.OnDrop(grid.viewport(), &data, DROPEFFECT_COPY, {}));
    target.OnDragLeave(grid.viewport());
    EXPECT_EQ(grid.drops, 1);
    EXPECT_EQ(grid.leaves, 1);

    // The same calls for a foreign widget give the refusing answer, and the counters below must
    // stay at one.
    EXPECT_EQ(target.OnDragEnter(&elsewhere, &data, 0, {}), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragOver(&elsewhere, &data, 0, {}), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&elsewhere, &data, DROPEFFECT_COPY, {}));
    target.OnDragLeave(&elsewhere);
    EXPECT_EQ(grid.drops, 1);
    EXPECT_EQ(grid.leaves, 1);
}

TEST(GridDropTarget, DragScrollCopiesWithCtrlAndMovesWithout)
{
    CGridCtrl grid(5, 3, 1, 0);
    CGridDropTarget target;
    ASSERT_TRUE(target.Register(&grid));
    QWidget elsewhere;
    // DropGrid is not needed here: the effect follows from the key state alone, once the widget is
    // the right one.
    EXPECT_EQ(target.OnDragScroll(grid.viewport(), MK_CONTROL, {}), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(grid.viewport(), 0, {}), DROPEFFECT_MOVE);
    EXPECT_EQ(target.OnDragScroll(&elsewhere, MK_CONTROL, {}), DROPEFFECT_NONE);
    // Revoking frees the target, so the same grid can be registered again.
    target.Revoke();
    EXPECT_FALSE(target.IsRegistered());
    EXPECT_TRUE(target.Register(&grid));
}

}  // namespace
