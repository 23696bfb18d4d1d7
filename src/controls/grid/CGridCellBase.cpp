/*
 * Copies one cell's attributes into another and measures the room a cell's text needs. Measuring
 * goes in steps: the bare text in the cell's font, then margins and rotation, then a pixel or two
 * for the cell itself. Format, margin and font may come from the default cell, which the grid
 * picks by the cell's fixed bits, so those bits affect the result.
 */
#include "controls/grid/CGridCellBase.h"

#include "controls/grid/CGridCtrl.h"
#include "controls/grid/CGridDefaultCell.h"
#include "controls/grid/GridDrawing.h"

#include <QPainter>

namespace controls {

CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

void CGridCellBase::CopyFrom(const CGridCellBase& cell)
{
    if (&cell == this)
        return;
    SetGrid(cell.GetGrid());
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    SetFormat(cell.GetFormat());
    SetTextClr(cell.GetTextClr());
    SetBackClr(cell.GetBackClr());
    // GetFont would return the default cell's font here; passing null leaves the copy without an
    // own font, so it follows its default cell.
    SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
    SetMargin(cell.GetMargin());
}

QSize CGridCellBase::MeasureText(const QString& text, const QFontMetrics& fm) const
{
    const uint32_t format = GetFormat();
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        // Wrap at the widest line, so that only over-long lines break.
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const WinRect r = CalcTextRect(fm, text, {0, 0, widest + 1, 0}, format);
        return {r.Width(), r.Height()};
    }
    return {fm.horizontalAdvance(text), fm.height()};
}

QSize CGridCellBase::GetTextExtent(const QString& text, QPainter* dc)
{
    CGridCtrl* grid = GetGrid();
    GRID_CHECK(grid);
    const CGridDefaultCell* def = GetDefaultCell();
    // A null text asks for the default size, while an empty one is measured and still gets its
    // margins.
    if (text.isNull() || !grid) {
        return def ? QSize(def->GetWidth(), def->GetHeight()) : QSize();
    }
    const std::optional<QFont> font = GetFontObject();
    QSize size;
    if (dc) {
        dc->save();
        if (font)
            dc->setFont(*font);
        size = MeasureText(text, dc->fontMetrics());
        dc->restore();
    } else {
        size = MeasureText(text, QFontMetrics(font ? *font : grid->font(), grid));
    }
    const int margin = static_cast<int>(GetMargin());
    size += QSize(2 * margin, 2 * margin);
    const LOGFONT* lf = GetFont();
    // A quarter turn, in tenths of a degree, swaps the sides. With margin 3, a 40 by 15 text grows
    // to 46 by 21, turns into 21 by 46 and ends as 21 by 58.
    if (lf && (lf->lfEscapement == 900 || lf->lfEscapement == -900)) {
        size.transpose();
        size.rheight() += 4 * margin;
    }
    return size;
}

QSize CGridCellBase::GetCellExtent(QPainter* dc)
{
    QSize size = GetTextExtent(GetText(), dc) + QSize(1, 1);
    if (IsFixed())
        size += QSize(1, 1);
    return size;
}

bool CGridCellBase::OnSetCursor()
{
    if (CGridCtrl* grid = GetGrid())
        grid->viewport()->setCursor(Qt::ArrowCursor);
    return true;
}

}  // namespace controls
