#pragma once
// Where the G-sensor graph puts its pieces, in pixels of the window: the
// baseline, the ruler's tiles, the three curves, the cursor line and the value
// text. Plain arithmetic over a GSensorSeries; the window only draws the result.
#include <array>
#include <string>
#include <vector>

#include "app/gsensor/GSensorSeries.h"

namespace app {

inline constexpr int kGraphLeft = 20;       // curves and cursor stay right of it; the ruler tiles from it
inline constexpr int kValueRowHeight = 15;  // the value text's row; the ruler starts below it
inline constexpr int kCursorBottom = 50;
inline constexpr double kDenseBelow = 3.0;  // pixels per sample under which only the play position's part is drawn
inline constexpr int kDenseStep = 3;        // pixels per sample in that part

enum class GSensorAxis { kX, kY, kZ };
inline constexpr std::array<GSensorAxis, 3> kGSensorAxes{GSensorAxis::kX, GSensorAxis::kY, GSensorAxis::kZ};

// A line from (x1, y1) towards (x2, y2), its end pixel left out.
struct GraphSegment {
    int x1, y1, x2, y2;
    bool operator==(const GraphSegment&) const = default;
};

// One piece of the ruler bitmap: `width` columns from `srcX` drawn at `destX`.
struct RulerCopy {
    int destX, srcX, width;
    bool operator==(const RulerCopy&) const = default;
};

// Where the dense drawing last started, and for which entry: while the play
// position stays on one entry the curves stay put and only the cursor moves.
struct DenseAnchor {
    int x = 0;
    int index = -1;
};

// How the curves are drawn this time: the whole series, or the part around the
// play position from `startX` on.
struct CurvePlan {
    bool dense = false;
    int startX = 0;
};

// One axis's part of the value text: the label at x, the sign at x + 16, the
// magnitude ("1.000G") at x + 22.
struct ValueText {
    int x;
    std::string label, sign, magnitude;
};

double AxisValue(const GSensorEntry& entry, GSensorAxis axis);
double GSensorValues::*AxisMember(GSensorAxis axis);

// The y of value 0: the middle of the window, a little lower except in layout mode 0.
int GraphBaseline(int height, int layoutMode);

// The ruler bitmap once at the left, then its part from kGraphLeft on, tiled
// until `bitmapWidth` is covered. A ruler no wider than kGraphLeft is drawn once.
std::vector<RulerCopy> RulerCopies(int rulerWidth, int bitmapWidth);

// Dense when the series is scaled below kDenseBelow; the start is the cursor,
// or the anchor's x while the cursor entry has not changed (the anchor is updated).
CurvePlan PlanCurves(const GSensorSeries& series, int cursorX, DenseAnchor& anchor);

// The segments of one axis in a window `width` pixels wide; none with fewer
// than two samples shown.
std::vector<GraphSegment> CurveSegments(const GSensorSeries& series, GSensorAxis axis, const CurvePlan& plan,
                                        int baseline, int width);

// The cursor line is drawn only with samples shown and right of kGraphLeft.
bool CursorLineShown(const GSensorSeries& series, int cursorX);

std::array<ValueText, 3> ValueTexts(const GSensorValues& values);

}  // namespace app
