#pragma once
// The defaults a grid hands to cells that leave an attribute unset: colours,
// format, font, margin and the size of new rows and columns. Always read-only.

#include "controls/grid/CGridCell.h"

namespace controls {

class CGridDefaultCell : public CGridCell {
public:
    // Format DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, unset
    // colours, and the application's message font with its measured size.
    CGridDefaultCell();

    // A default cell has no data, state or position of its own.
    void SetData(intptr_t data) override;
    void SetState(uint32_t state) override;
    void SetCoords(int row, int col) override;
    uint32_t GetState() const override { return CGridCell::GetState() | CELL_READONLY; }

    // Takes the font and re-measures margin and size from it; null is refused.
    void SetFont(const LOGFONT* font) override;
    const LOGFONT* GetFont() const override;
    std::optional<QFont> GetFontObject() const override { return m_Font; }

    int GetWidth() const { return m_Size.width(); }
    int GetHeight() const { return m_Size.height(); }

private:
    void Measure();

    QSize m_Size{30, 10};
    QFont m_Font;
};

}  // namespace controls
