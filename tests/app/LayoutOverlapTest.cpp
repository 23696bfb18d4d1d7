// Whatever the display size, screen and side windows, nothing the main window
// shows overlaps anything else or reaches past the window's edges. The
// buttons have the built-in skin's sizes here.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

using namespace app;
using namespace app::test;

namespace {

// Computes the layout for six display sizes crossed with eleven rows of screens and side windows,
// 66 cases in all, without creating a widget. Each case turns its row into LayoutInputs, runs
// Layout with the skin's button sizes and gathers the visible rectangles through ShownElements.
// Those are then held against the client area and against each other. A docked side window first
// goes through the dock decision, so its state suits the display size under test.
enum class Side { None, Docked, UserFloating };

struct Window {
    const char* name;
    QRect screen;
    Side map;
    Side gsensor;
};

SideWindow Make(Side s, int index)
{
    // Docked windows pass through AfterDock because at index 0 the layout floats them, while a
    // user-floated window has the same state at every index. No side window is an empty
    // SideWindow.
    switch (s) {
    case Side::Docked: return AfterDock(index, DockedWindow());
    case Side::UserFloating: return FloatingWindow(WinRect::FromXywh(1200, 300, 400, 300));
    default: return {};
    }
}

class LayoutOverlap : public testing::TestWithParam<std::tuple<int, Window>> {};

TEST_P(LayoutOverlap, NothingOverlapsAndNothingIsCut)
{
    const auto& [index, w] = GetParam();
    LayoutInputs in = Inputs(index, w.screen, {0, 0});
    in.map = Make(w.map, index);
    in.gsensor = Make(w.gsensor, index);
    const LayoutResult r = Layout(in, SkinFrames);
    const std::vector<Shown> shown = ShownElements(r, in);
    const WinRect client = WinRect::FromXywh(0, 0, r.body.Width(), r.body.Height());
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& a = shown[i];
        // An element without area could slip through the edge and overlap checks, so it fails here
        // first.
        EXPECT_FALSE(a.rect.IsEmpty()) << a.name;
        EXPECT_TRUE(a.rect.left >= 0 && a.rect.top >= 0 && a.rect.right <= client.right &&
                    a.rect.bottom <= client.bottom)
            << a.name << " " << Describe(a.rect) << " cut by the window " << Describe(client);
        // Starting at i + 1 compares each pair once. Touching edges are allowed: an element ending
        // at x = 100 does not overlap one starting at 100.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(Overlap(a.rect, shown[j].rect))
                << a.name << " " << Describe(a.rect) << " overlaps " << shown[j].name << " " << Describe(shown[j].rect);
        }
    }
    // The job progress lies over the view's bottom by design, and on nothing else.
    for (const Shown& s : shown) {
        EXPECT_TRUE(s.name == "view" || !Overlap(r.progress, s.rect)) << "progress overlaps " << s.name;
    }
    // The progress is not among the shown elements, so its place inside the view is pinned down
    // separately.
    EXPECT_TRUE(r.progress.left >= r.view.left && r.progress.bottom == r.view.bottom);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. The 1024x768 rows also turn on the small-screen flag in Inputs.
const Window kWindows[] = {
    {"Plain1920", QRect(0, 0, 1920, 1080), Side::None, Side::None},
    {"MapDocked1920", QRect(0, 0, 1920, 1080), Side::Docked, Side::None},
    {"GSensorDocked1920", QRect(0, 0, 1920, 1080), Side::None, Side::Docked},
    {"BothDocked1920", QRect(0, 0, 1920, 1080), Side::Docked, Side::Docked},
    {"BothFloating1920", QRect(0, 0, 1920, 1080), Side::UserFloating, Side::UserFloating},
    {"Plain1280x1024", QRect(0, 0, 1280, 1024), Side::None, Side::None},
    {"BothDocked1280x1024", QRect(0, 0, 1280, 1024), Side::Docked, Side::Docked},
    {"Plain1024x768", QRect(0, 0, 1024, 768), Side::None, Side::None},
    {"GSensorDocked1024x768", QRect(0, 0, 1024, 768), Side::None, Side::Docked},
    {"BothDocked1024x768", QRect(0, 0, 1024, 768), Side::Docked, Side::Docked},
    {"MapFloatingGSensorDocked1024x768", QRect(0, 0, 1024, 768), Side::UserFloating, Side::Docked},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, LayoutOverlap, testing::Combine(testing::Range(0, 6), testing::ValuesIn(kWindows)),
                         [](const testing::TestParamInfo<std::tuple<int, Window>>& info) {
                             return "Index" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
