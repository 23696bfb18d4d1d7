#pragma once
// Rules that depend on the screen: the body height and small-screen flag at
// start-up, whether the display-size switch may go to the other size, and
// where full screen goes.

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace app {

struct ScreenRule {
    bool smallScreen = false;
    int bodyHeight = 752;
};

// 1024 x 768 is the small screen (body 736). Otherwise by height: 600 to 767
// gives 568, exactly 768 gives 736, anything else keeps 752.
ScreenRule ScreenRuleFor(QSize screen);

// Wider than 1024 and at least 768 high: the skin dialog's double-click
// switches sizes there, and the channel buttons follow their own states.
bool IsLargeScreen(QSize screen);

struct DisplaySizeStep {
    int index = 5;
    unsigned tooltip = 0;  // string id of the display-size button's new tooltip
};

// The display-size switch: 5 goes to 4, anything else back to 5; the tooltip
// is the one the new index shows.
DisplaySizeStep NextDisplaySize(int index);

// The display-size button's tooltip at an index: at 5 it offers the larger
// size ("large size display"), elsewhere the smaller one ("small size display").
unsigned DisplaySizeTip(int index);

// Whether a window of this size fits on the screen, with the room the body
// rule keeps below it.
bool FitsScreen(QSize body, const QRect& screen);

// Full screen covers the screen that holds the window's centre; failing that
// the one it overlaps most, then the first. With no screens, the window itself.
QRect FullScreenRect(const std::vector<QRect>& screens, const QRect& window);

// The screens' geometries, in Qt's order.
std::vector<QRect> ScreenGeometries();
// The geometry of the screen a widget's window is on (the primary one when unknown).
QRect ScreenGeometryOf(const QWidget* widget);
// Where full screen puts a view of this window: FullScreenRect over the
// screens, from the window's place on them.
QRect FullScreenRectFor(const QWidget* widget);

}  // namespace app
