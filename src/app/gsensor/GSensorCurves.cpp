/*
 * Computes the geometry and texts of the G-sensor graph as plain data and leaves the painting to
 * the caller. PlanCurves chooses by the series' horizontal scale between the whole series and a
 * dense view in fixed steps around the cursor, and CurveSegments turns that plan into line
 * segments for one axis. The series is only read. What lasts between calls is the caller's
 * DenseAnchor, which PlanCurves updates, so the same one must be passed each time.
 */
#include "app/gsensor/GSensorCurves.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

constexpr std::array<int, 3> kTextX{20, 120, 220};
constexpr std::array<const char*, 3> kLabels{"X :", "Y :", "Z :"};

int Pixel(double v) { return int(v); }

// Adds the segment as the graph clips it: nothing unless it ends right of the
// left edge, and a start left of the edge is moved onto it.
void AddClipped(std::vector<GraphSegment>& out, double x1, double v1, double x2, double v2, int baseline)
{
    const int endX = Pixel(x2);
    if (endX <= kGraphLeft)
        return;
    // Values count as pixels and are subtracted because y grows downwards: baseline 34 and value
    // 10 give 24. A start moved to the edge keeps its own height.
    out.push_back({std::max(Pixel(x1), kGraphLeft), Pixel(baseline - v1), endX, Pixel(baseline - v2)});
}

void WholeSeries(std::vector<GraphSegment>& out, const GSensorSeries& s, GSensorAxis axis, int baseline)
{
    const double scale = s.XScale();
    const int n = s.ShownCount();
    for (int i = 1; i < n; ++i)
        AddClipped(out, kGraphLeft + (i - 1) * scale, AxisValue(s.Shown(i - 1), axis), kGraphLeft + i * scale,
                   AxisValue(s.Shown(i), axis), baseline);
    // The last sample gets a flat piece of its own, so n samples fill n steps: three samples at
    // scale 100 reach 300 pixels past the left edge. Needs at least one sample, which
    // CurveSegments has checked.
    const double last = AxisValue(s.Shown(n - 1), axis);
    AddClipped(out, kGraphLeft + (n - 1) * scale, last, kGraphLeft + n * scale, last, baseline);
}

// Entry CursorIndex() sits at startX; the samples after it go right, those before it left.
void AroundCursor(std::vector<GraphSegment>& out, const GSensorSeries& s, GSensorAxis axis, int startX, int baseline,
                  int width)
{
    const int n = s.ShownCount();
    // With entry 10 at startX, this loop draws 10 to 11, 11 to 12 and so on, and stops short of
    // the right edge.
    for (int x = startX, i = s.CursorIndex() + 1; x + 2 * kDenseStep < width && i < n; x += kDenseStep, ++i)
        AddClipped(out, x, AxisValue(s.Shown(i - 1), axis), x + kDenseStep, AxisValue(s.Shown(i), axis), baseline);
    // Walks back from the same point, 10 to 9 and then 9 to 8; i stops at 1 because each piece
    // also reads entry i - 1.
    for (int x = startX, i = s.CursorIndex(); x >= 7 && i >= 1; x -= kDenseStep, --i)
        AddClipped(out, x - kDenseStep, AxisValue(s.Shown(i - 1), axis), x, AxisValue(s.Shown(i), axis), baseline);
}

std::string Magnitude(double v)
{
    char text[32];
    // The sign is dropped because ValueTexts supplies it separately: -0.25 gives "0.250G".
    std::snprintf(text, sizeof text, "%.3f%s", std::fabs(v), "G");
    return text;
}

}  // namespace

double GSensorValues::*AxisMember(GSensorAxis axis)
{
    switch (axis) {
    case GSensorAxis::kX: return &GSensorValues::x;
    case GSensorAxis::kY: return &GSensorValues::y;
    case GSensorAxis::kZ: break;
    }
    return &GSensorValues::z;
}

double AxisValue(const GSensorEntry& entry, GSensorAxis axis)
{
    return GSensorValues{entry.x, entry.y, entry.z}.*AxisMember(axis);
}

// For a height of 54 the baseline is 22 in mode 0 and 34 in the others.
int GraphBaseline(int height, int layoutMode) { return layoutMode == 0 ? height / 2 - 5 : height / 2 + 7; }

std::vector<RulerCopy> RulerCopies(int rulerWidth, int bitmapWidth)
{
    std::vector<RulerCopy> out;
    if (rulerWidth <= 0)
        return out;
    out.push_back({0, 0, rulerWidth});
    const int tile = rulerWidth - kGraphLeft;
    // A ruler no wider than the left margin leaves no tile, and the loop below would never
    // advance.
    if (tile <= 0)
        return out;
    // Later copies skip the ruler's left margin. If that were 20 pixels, a 620-pixel ruler on a
    // 1280-pixel bitmap would be placed at 0, 620 and 1220.
    for (int x = rulerWidth; x < bitmapWidth; x += tile)
        out.push_back({x, kGraphLeft, tile});
    return out;
}

CurvePlan PlanCurves(const GSensorSeries& series, int cursorX, DenseAnchor& anchor)
{
    if (series.XScale() >= kDenseBelow)
        return {false, 0};
    // The anchor moves only when the cursor reaches another entry, so the curves stand still while
    // the cursor's pixel position changes within one entry.
    if (anchor.index != series.CursorIndex())
        anchor = {cursorX, series.CursorIndex()};
    return {true, anchor.x};
}

std::vector<GraphSegment> CurveSegments(const GSensorSeries& series, GSensorAxis axis, const CurvePlan& plan,
                                        int baseline, int width)
{
    std::vector<GraphSegment> out;
    if (series.ShownCount() < 2)
        return out;
    if (plan.dense)
        AroundCursor(out, series, axis, plan.startX, baseline, width);
    else
        WholeSeries(out, series, axis, baseline);
    return out;
}

bool CursorLineShown(const GSensorSeries& series, int cursorX)
{
    // One sample is enough for the line, while curves need two; a cursor exactly on the left edge
    // is not shown.
    return series.ShownCount() > 0 && cursorX > kGraphLeft;
}

std::array<ValueText, 3> ValueTexts(const GSensorValues& values)
{
    std::array<ValueText, 3> out;
    for (size_t a = 0; a < out.size(); ++a) {
        const double v = values.*AxisMember(kGSensorAxes[a]);
        // The sign comes from the unrounded value: zero shows "+", and -0.0001 shows "-" before
        // "0.000G".
        out[a] = {kTextX[a], kLabels[a], v < 0 ? "-" : "+", Magnitude(v)};
    }
    return out;
}

}  // namespace app
