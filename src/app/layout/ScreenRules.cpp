/*
 * Holds the screen-dependent choices as plain functions of sizes and rectangles, with thin
 * wrappers at the end that fetch the real screens from Qt and pass them in.
 */
#include "app/layout/ScreenRules.h"

#include "app/layout/ButtonTable.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

ScreenRule ScreenRuleFor(QSize screen)
{
    // This must come before the height tests, since 768 alone would return the same body height
    // without the small-screen flag.
    if (screen == QSize(1024, 768))
        return {true, 736};
    const int h = screen.height();
    if (h >= 600 && h < 768)
        return {false, 568};
    if (h == 768)
        return {false, 736};
    return {false, 752};
}

bool IsLargeScreen(QSize screen) { return screen.width() > 1024 && screen.height() >= 768; }

unsigned DisplaySizeTip(int index) { return index == 5 ? kTipLargeSize : kTipSmallSize; }

DisplaySizeStep NextDisplaySize(int index)
{
    const int next = index == 5 ? 4 : 5;
    return {next, DisplaySizeTip(next)};
}

bool FitsScreen(QSize body, const QRect& screen)
{
    // The 32 matches the room CiBody::Calc leaves below the window when it pulls it back onto the
    // screen.
    return body.width() <= screen.width() && body.height() + 32 <= screen.height();
}

QRect FullScreenRect(const std::vector<QRect>& screens, const QRect& window)
{
    if (screens.empty())
        return window;
    for (const QRect& s : screens)
        if (s.contains(window.center()))
            return s;
    const QRect* best = &screens.front();
    long long bestArea = 0;
    for (const QRect& s : screens) {
        const QRect overlap = s.intersected(window);
        const long long area = static_cast<long long>(overlap.width()) * overlap.height();
        // A screen that does not overlap has area 0 and cannot win, so the first screen remains
        // the fallback; on a tie the earlier one stays.
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    return *best;
}

std::vector<QRect> ScreenGeometries()
{
    std::vector<QRect> out;
    for (const QScreen* s : QGuiApplication::screens())
        out.push_back(s->geometry());
    return out;
}

QRect ScreenGeometryOf(const QWidget* widget)
{
    // A null widget falls through to the primary screen, and with no screen at all the result is a
    // null rectangle.
    const QScreen* s = widget ? widget->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

QRect FullScreenRectFor(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return ScreenGeometryOf(nullptr);
    // The frame is included, so the centre is that of the whole window and not of its client area.
    return FullScreenRect(ScreenGeometries(), window->frameGeometry());
}

}  // namespace app
