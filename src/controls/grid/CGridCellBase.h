#pragma once
// The cell interface of the grid: text and attributes, painting, measuring and
// hosting an in-place editor. Attributes left unset fall back to the cell's
// default cell, which the owning grid supplies.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"
#include "controls/grid/GridDefs.h"
#include "controls/grid/LogFont.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;
class QWidget;

namespace controls {

class CGridCtrl;
class CGridDefaultCell;

class CGridCellBase {
public:
    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    virtual void SetText(const QString& text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(intptr_t data) = 0;
    virtual void SetState(uint32_t state) { m_nState = state; }
    virtual void SetFormat(uint32_t format) = 0;
    virtual void SetTextClr(COLORREF colour) = 0;
    virtual void SetBackClr(COLORREF colour) = 0;
    // Null drops the cell's own font; otherwise the cell keeps a copy.
    virtual void SetFont(const LOGFONT* font) = 0;
    virtual void SetMargin(uint32_t margin) = 0;
    virtual void SetGrid(CGridCtrl* grid) = 0;
    // Told the cell's position before every paint; ordinary cells ignore it.
    virtual void SetCoords(int /*row*/, int /*col*/) {}

    // Never a null string: an empty text reads as "".
    virtual QString GetText() const = 0;
    virtual QString GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual intptr_t GetData() const = 0;
    virtual uint32_t GetState() const { return m_nState; }
    // The own format, or the default cell's when unset (kUnsetFormat without one).
    virtual uint32_t GetFormat() const = 0;
    // The stored colours: CLR_DEFAULT stays CLR_DEFAULT.
    virtual COLORREF GetTextClr() const = 0;
    virtual COLORREF GetBackClr() const = 0;
    // The own font, or the default cell's; null without either.
    virtual const LOGFONT* GetFont() const = 0;
    // The font to draw with, or nothing without an own font and without a default cell.
    virtual std::optional<QFont> GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual QWidget* GetEditWnd() const = 0;
    // The own margin, or the default cell's when unset (kUnsetMargin without one).
    virtual uint32_t GetMargin() const = 0;
    // The grid's default cell for this cell's fixed-row and fixed-column bits;
    // null without a grid.
    virtual CGridDefaultCell* GetDefaultCell() const;

    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;
    // These read the stored bits directly, so a default cell's forced
    // read-only bit does not show here.
    virtual bool IsFocused() const { return m_nState & CELL_FOCUSED; }
    virtual bool IsFixed() const { return m_nState & CELL_FIXED; }
    virtual bool IsFixedCol() const { return m_nState & CELL_FIXEDCOL; }
    virtual bool IsFixedRow() const { return m_nState & CELL_FIXEDROW; }
    virtual bool IsSelected() const { return m_nState & CELL_SELECTED; }
    virtual bool IsReadOnly() const { return m_nState & CELL_READONLY; }
    virtual bool IsModified() const { return m_nState & CELL_MODIFIED; }
    virtual bool IsDropHighlighted() const { return m_nState & CELL_DROPHILITED; }

    // Copies every attribute through the setters, format and margin resolved
    // through the source's default cell; nothing when the source is this cell.
    virtual void CopyFrom(const CGridCellBase& cell);
    virtual void Reset() { m_nState = 0; }

    // Paints the cell into rect (right and bottom edges inclusive). Returns
    // false, painting nothing, without a grid, painter or default cell, or for
    // an empty rectangle.
    virtual bool Draw(QPainter* dc, int row, int col, WinRect rect, COLORREF gradientTop, COLORREF gradientBottom,
                      COLORREF edgeLight, COLORREF edgeDark, bool eraseBkgnd, int gradient);
    virtual bool GetTextRect(WinRect* /*rect*/) { return true; }
    virtual bool GetTipRect(WinRect* rect) { return GetTextRect(rect); }
    // The text's size in the cell's font and format plus the margins; the
    // default cell's size for a null text or without a grid. dc may be null.
    virtual QSize GetTextExtent(const QString& text, QPainter* dc = nullptr);
    // The text extent plus one pixel each way, two for a fixed cell.
    virtual QSize GetCellExtent(QPainter* dc = nullptr);

    virtual bool Edit(int /*row*/, int /*col*/, WinRect /*rect*/, QPoint /*point*/, uint32_t /*id*/,
                      uint32_t /*firstChar*/)
    {
        return false;
    }
    virtual bool ValidateEdit(const QString& /*text*/) { return true; }
    virtual void EndEdit() {}
    virtual void OnEndEdit() = 0;

    virtual void OnMouseOver() {}
    virtual void OnClick(QPoint /*pointInCell*/) {}
    virtual void OnClickDown(QPoint /*pointInCell*/) {}
    virtual void OnRClick(QPoint /*pointInCell*/) {}
    virtual void OnDblClick(QPoint /*pointInCell*/) {}
    // Shows the arrow cursor over the grid; true.
    virtual bool OnSetCursor();

private:
    QSize MeasureText(const QString& text, const QFontMetrics& fm) const;
    void DrawBackground(QPainter& dc, WinRect& rect, COLORREF back, bool erase, COLORREF gradientTop,
                        COLORREF gradientBottom, int gradient, COLORREF text);
    void DrawFixedEdges(QPainter& dc, int row, int col, WinRect& rect, COLORREF edgeLight, COLORREF edgeDark);

    uint32_t m_nState = 0;
};

}  // namespace controls
