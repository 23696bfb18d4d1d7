/*
 * Turns the cells' format bits into Qt text flags, measures and paints text with them, and paints
 * the sunken edge. Measuring and painting share one translation, so both follow the same line and
 * tab rules. Text is shortened to an ellipsis only on the painting path, so a measured rectangle
 * is that of the full text.
 */
#include "controls/grid/GridDrawing.h"

#include "controls/base/SysColors.h"
#include "controls/base/WinDraw.h"
#include "controls/grid/GridDefs.h"

#include <climits>

namespace controls {

static int QtFlags(uint32_t format)
{
    int flags = 0;
    // Right wins over centre when both bits are set, and with neither bit the text is
    // left-aligned.
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        // Vertical centring and bottom alignment exist only for a single line.
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

static QString Elided(const QFontMetrics& fm, const QString& text, int width, uint32_t format)
{
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        return fm.elidedText(text, Qt::ElideRight, std::max(width, 0));
    return text;
}

WinRect CalcTextRect(const QFontMetrics& fm, const QString& text, const WinRect& rect, uint32_t format)
{
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // Without wrapping the width is effectively unlimited; a wrapping width is at least 1, even
    // for an empty rect.
    const int width = wrap ? std::max(rect.Width(), 1) : INT_MAX / 4;
    const QRect bounds =
        fm.boundingRect(QRect(0, 0, width, INT_MAX / 4), QtFlags(format & ~(DT_VCENTER | DT_BOTTOM)), text);
    // Only the size of bounds is used, so the offset that right or centre alignment gives inside
    // the huge layout rectangle has no effect.
    return {rect.left, rect.top, rect.left + bounds.width(), rect.top + bounds.height()};
}

int DrawText(QPainter& p, const QString& text, WinRect& rect, uint32_t format)
{
    const QFontMetrics fm = p.fontMetrics();
    if (format & DT_CALCRECT) {
        rect = CalcTextRect(fm, text, rect, format);
        return rect.Height();
    }
    const QString shown = Elided(fm, text, rect.Width(), format);
    p.save();
    // An existing clip is narrowed rather than replaced, so a partial repaint stays within its
    // area; restore() then brings the old clip back.
    if (!(format & DT_NOCLIP))
        p.setClipRect(rect.ToQRect(), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QRect drawn;
    p.drawText(rect.ToQRect(), QtFlags(format), shown, &drawn);
    p.restore();
    return drawn.height();
}

void DrawSunkenInnerEdge(QPainter& p, const WinRect& r)
{
    if (r.IsEmpty())
        return;
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    // The dark strips stop one pixel short, leaving the top-right and bottom-left corners to the
    // light ones: for (0, 0, 10, 5) the top strip covers x 0 to 8, and x 9 is light.
    FillRectExact(p, {r.left, r.top, r.right - 1, r.top + 1}, dark);
    FillRectExact(p, {r.left, r.top, r.left + 1, r.bottom - 1}, dark);
    FillRectExact(p, {r.left, r.bottom - 1, r.right, r.bottom}, light);
    FillRectExact(p, {r.right - 1, r.top, r.right, r.bottom}, light);
}

}  // namespace controls
