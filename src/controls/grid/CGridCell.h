#pragma once
// The ordinary grid cell: stores its text and attributes; unset ones (-1,
// CLR_DEFAULT, no font) come from the default cell when read or drawn.

#include "controls/grid/CGridCellBase.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace controls {

class CGridCell : public CGridCellBase {
public:
    // Builds the in-place editor for a cell instead of the usual CInPlaceEdit;
    // returns the editor widget, or null when none could be made. The editor
    // deletes itself when done. An empty factory brings back the usual one.
    using InPlaceEditFactory = std::function<QWidget*(CGridCtrl* parent, WinRect rect, uint32_t style, uint32_t id,
                                                      int row, int col, const QString& text, uint32_t firstChar)>;
    static void SetInPlaceEditFactory(InPlaceEditFactory factory);

    CGridCell();
    ~CGridCell() override;

    void SetText(const QString& text) override { m_strText = text; }
    void SetImage(int image) override { m_nImage = image; }
    void SetData(intptr_t data) override { m_lParam = data; }
    void SetFormat(uint32_t format) override { m_nFormat = format; }
    void SetTextClr(COLORREF colour) override { m_crFgClr = colour; }
    void SetBackClr(COLORREF colour) override { m_crBkClr = colour; }
    void SetFont(const LOGFONT* font) override;
    void SetMargin(uint32_t margin) override { m_nMargin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }

    QString GetText() const override;
    int GetImage() const override { return m_nImage; }
    intptr_t GetData() const override { return m_lParam; }
    uint32_t GetFormat() const override;
    COLORREF GetTextClr() const override { return m_crFgClr; }
    COLORREF GetBackClr() const override { return m_crBkClr; }
    const LOGFONT* GetFont() const override;
    std::optional<QFont> GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    QWidget* GetEditWnd() const override { return m_pEditWnd.data(); }
    uint32_t GetMargin() const override;

    bool IsDefaultFont() const override { return !m_plfFont; }
    bool IsEditing() const override { return m_bEditing; }

    void Reset() override;

    // Starts the in-place editor, or passes the character to the open one; true.
    bool Edit(int row, int col, WinRect rect, QPoint point, uint32_t id, uint32_t firstChar) override;
    // Asks an open editor to finish; it reports back through OnEndEdit.
    void EndEdit() override;
    void OnEndEdit() override;

private:
    QWidget* MakeEditor(const WinRect& rect, uint32_t style, uint32_t id, int row, int col, uint32_t firstChar);
    uint32_t Resolve(uint32_t own, uint32_t (CGridCell::*get)() const) const;

    QString m_strText;
    intptr_t m_lParam = 0;
    int m_nImage = -1;
    uint32_t m_nFormat = kUnsetFormat;
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    std::unique_ptr<LOGFONT> m_plfFont;
    uint32_t m_nMargin = kUnsetMargin;
    bool m_bEditing = false;
    CGridCtrl* m_pGrid = nullptr;
    QPointer<QWidget> m_pEditWnd;
};

}  // namespace controls
