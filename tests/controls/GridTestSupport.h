#pragma once
// Shared pieces of the grid tests: a cell that logs its setter calls, crisp
// fonts for pixel counts, and the grid's invariants as one check.

#include "controls/grid/CGridCtrl.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <string>
#include <vector>

namespace controls::test {

// A cell that records which setters run, in order.
class SpyCell : public CGridCell {
public:
    explicit SpyCell(std::vector<std::string>* log) : m_log(log) {}
    void SetText(const QString& t) override
    {
        Log("text");
        CGridCell::SetText(t);
    }
    void SetImage(int i) override
    {
        Log("image");
        CGridCell::SetImage(i);
    }
    void SetData(intptr_t d) override
    {
        Log("data");
        CGridCell::SetData(d);
    }
    void SetState(uint32_t s) override
    {
        Log("state");
        CGridCell::SetState(s);
    }
    void SetFormat(uint32_t f) override
    {
        Log("format");
        CGridCell::SetFormat(f);
    }
    void SetTextClr(COLORREF c) override
    {
        Log("textclr");
        CGridCell::SetTextClr(c);
    }
    void SetBackClr(COLORREF c) override
    {
        Log("backclr");
        CGridCell::SetBackClr(c);
    }
    void SetFont(const LOGFONT* f) override
    {
        Log(f ? "font" : "nofont");
        CGridCell::SetFont(f);
    }
    void SetMargin(uint32_t m) override
    {
        Log("margin");
        CGridCell::SetMargin(m);
    }
    void SetGrid(CGridCtrl* g) override
    {
        Log("grid");
        CGridCell::SetGrid(g);
    }

private:
    void Log(const char* what)
    {
        if (m_log)
            m_log->push_back(what);
    }
    std::vector<std::string>* m_log;
};

// A font without antialiasing, so that text pixels carry the text colour exactly.
inline QFont CrispFont(int pixels = 14)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

inline LOGFONT CrispLogFont(int pixels = 14) { return FromQFont(CrispFont(pixels)); }

// Checks what every public call must leave behind: the sizes and cells match
// the counts, the fixed bits match the position, the selected bit matches the
// selection, and the focus names a cell of the grid (the only focused one) or none.
inline void ExpectConsistent(const CGridCtrl& grid)
{
    const int rows = grid.GetRowCount();
    const int cols = grid.GetColumnCount();
    EXPECT_LE(grid.GetFixedRowCount(), rows);
    EXPECT_LE(grid.GetFixedColumnCount(), cols);
    EXPECT_EQ(grid.GetRowHeight(rows), -1);
    EXPECT_EQ(grid.GetColumnWidth(cols), -1);
    int selected = 0;
    for (int r = 0; r < rows; ++r) {
        EXPECT_GE(grid.GetRowHeight(r), 0) << "row " << r;
        for (int c = 0; c < cols; ++c) {
            EXPECT_GE(grid.GetColumnWidth(c), 0) << "col " << c;
            const CGridCellBase* cell = grid.GetCell(r, c);
            if (!cell)
                continue;
            const bool fixedRow = r < grid.GetFixedRowCount();
            const bool fixedCol = c < grid.GetFixedColumnCount();
            EXPECT_EQ(cell->IsFixedRow(), fixedRow) << r << "," << c;
            EXPECT_EQ(cell->IsFixedCol(), fixedCol) << r << "," << c;
            EXPECT_EQ(cell->IsFixed(), fixedRow || fixedCol) << r << "," << c;
            selected += cell->IsSelected();
            EXPECT_EQ(cell->IsFocused(), grid.GetFocusCell() == CCellID(r, c)) << r << "," << c;
        }
    }
    EXPECT_EQ(grid.GetSelectedCount(), selected);
    const CCellID focus = grid.GetFocusCell();
    EXPECT_TRUE(focus == CCellID(-1, -1) || grid.IsValid(focus))
        << "focus " << focus.row << "," << focus.col << " in " << rows << "x" << cols;
}

}  // namespace controls::test
