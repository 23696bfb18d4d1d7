// Column widths widened to their texts' needs, the pixels taken from the
// columns with room to spare.
#include "controls/ColumnFit.h"

#include <gtest/gtest.h>

using controls::FitColumnWidths;

namespace {

// One table row: the widths asked for, the least each column's text needs, and the widths that
// must come out; `what` names the case in a failure.
struct FitCase {
    const char* what;
    std::vector<int> wanted, needed, expected;
};

// In the second case column 0 lacks 128 - 111 = 17 pixels. Column 3 has the most to spare, 121 -
// 60 = 61, so it drops to 104 and the total stays 635.
const FitCase kCases[] = {
    {"every text fits: the widths stay", {111, 101, 181, 121, 121}, {80, 70, 130, 60, 90}, {111, 101, 181, 121, 121}},
    {"a wide first column borrows from the roomiest",
     {111, 101, 181, 121, 121},
     {128, 70, 130, 60, 90},
     {128, 101, 181, 104, 121}},
    {"the roomiest gives all it has, then the next", {100, 100, 100}, {160, 70, 60}, {160, 80, 60}},
    {"no room: the column grows, the others keep their needs", {100, 100}, {150, 90}, {150, 90}},
    {"two columns short at once", {50, 50, 200}, {60, 70, 100}, {60, 70, 170}},
    {"missing needs count as none", {40, 200}, {90}, {90, 150}},
    {"no columns", {}, {}, {}},
};

}  // namespace

TEST(ColumnFit, WidensToTheNeedsAndKeepsTheTotalWhileThereIsRoom)
{
    for (const FitCase& c : kCases)
        EXPECT_EQ(FitColumnWidths(c.wanted, c.needed), c.expected) << c.what;
}
