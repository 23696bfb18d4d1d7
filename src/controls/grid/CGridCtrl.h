#pragma once
// A scrolling table of cells with fixed heading rows and columns, a focus cell
// and a selection; it tells its owner what happens through notifications.
// Every public call leaves the grid consistent: the size arrays and rows match
// the counts, fixed cells carry their fixed bits, and a cell is selected
// exactly when it is in the selected-cell map.

#include "controls/base/OwnerLink.h"
#include "controls/base/ScreenSurface.h"
#include "controls/base/WinInputWidget.h"
#include "controls/grid/CCellID.h"
#include "controls/grid/CCellRange.h"
#include "controls/grid/CGridDefaultCell.h"
#include "controls/grid/CGridDropTarget.h"
#include "controls/grid/CTitleTip.h"
#include "controls/grid/GridItem.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QRegion>

class QInputMethodEvent;
class QMimeData;

#include <functional>
#include <memory>
#include <vector>

namespace controls {

class CGridCtrl : public WinInputWidget<QAbstractScrollArea> {
public:
    using CellFactory = std::function<std::unique_ptr<CGridCellBase>()>;
    static constexpr const char* kWindowClassName = "MFCGridCtrl";

    explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Widgets need no class registration; kept for callers that ask. True.
    static bool RegisterWindowClass() { return true; }

    // ---- owner and identity
    void SetOwner(QObject* context, MessageHandler handler) { m_Owner.SetOwner(context, std::move(handler)); }
    void SetDlgCtrlID(int id) { m_nCtrlID = id; }
    int GetDlgCtrlID() const { return m_nCtrlID; }

    // ---- colours (take effect at the next paint)
    void SetGradientColors(COLORREF top, COLORREF bottom);
    void SetBorderColors(COLORREF light, COLORREF dark);
    // The colour the main window's layout gives the grid's lines. The grid
    // draws no lines of its own, so only the stored value changes.
    void SetGridLineColor(COLORREF colour) { m_crGridLineColour = colour; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    bool GetGradient() const { return m_bGradient != 0; }
    COLORREF GetGradientTopColor() const { return m_crGradientTop; }
    COLORREF GetGradientBottomColor() const { return m_crGradientBottom; }
    COLORREF GetEdgeLightColor() const { return m_crEdgeLight; }
    COLORREF GetEdgeDarkColor() const { return m_crEdgeDark; }
    void SetGridBkColor(COLORREF colour) { m_crGridBkColour = colour; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    COLORREF GetTitleTipBackClr() const { return m_crTTipBackClr; }
    COLORREF GetTitleTipTextClr() const { return m_crTTipTextClr; }
    // Follows a system colour change: default colours that still hold the old
    // system colour take the new one; colours the owner set stay.
    void OnSysColorChange();

    // ---- fonts
    // Gives all four default cells the font and re-measures them.
    void OnSetFont(const QFont& font);
    // The normal default cell's font.
    QFont GetFont() const;
    // Lines per wheel notch: the desktop's setting, 3 without one.
    static int GetMouseScrollLines();

    // ---- switches
    int GetGridLines() const { return m_nGridLines; }
    void SetEditable(bool on);
    bool IsEditable() const { return m_bEditable; }
    void EnableDragAndDrop(bool on) { m_bAllowDragAndDrop = on; }
    bool IsDragAndDropEnabled() const { return m_bAllowDragAndDrop; }
    void SetListMode(bool fullRow) { m_bListMode = fullRow; }
    bool GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(bool on) { m_bSingleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_bSingleColSelection = on; }
    // While off the grid paints nothing, does not invalidate and keeps its
    // scroll bars; switching it on again brings both up to date.
    void SetRedraw(bool allow);
    bool IsRedrawAllowed() const { return m_bAllowDraw; }
    void EnableSelection(bool on) { m_bEnableSelection = on; }
    bool IsSelectable() const { return m_bEnableSelection; }
    void SetFixedColumnSelection(bool on) { m_bFixedColumnSelection = on; }
    void SetFixedRowSelection(bool on) { m_bFixedRowSelection = on; }
    void SetHandleTabKey(bool on) { m_bHandleTabKey = on; }
    void SetDoubleBuffering(bool on) { m_bDoubleBuffer = on; }
    void EnableTitleTips(bool on) { m_bTitleTips = on; }
    void SetTrackFocusCell(bool on) { m_bTrackFocusCell = on; }
    bool GetTrackFocusCell() const { return m_bTrackFocusCell; }
    void SetAutoSizeStyle(int style) { m_nAutoSizeColumnStyle = style; }
    int GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }
    void SetRowResize(bool on) { m_bAllowRowResize = on; }
    void SetColumnResize(bool on) { m_bAllowColumnResize = on; }
    bool GetRowResize() const { return m_bAllowRowResize; }
    bool GetColumnResize() const { return m_bAllowColumnResize; }

    // ---- structure
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    // Count setters answer false for a negative count or when memory ran out
    // part-way; the grid then keeps the rows or columns built so far.
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    // False for an index outside the counts or a negative size; no repaint.
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    // -1 for an index outside the counts.
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    bool DeleteAllItems();
    bool IsValid(int row, int col) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsCellFixed(int row, int col) const;

    // ---- cells and items
    // The class of cells made from now on; by default CGridCell.
    void SetDefaultCellType(CellFactory factory) { m_CellFactory = std::move(factory); }
    // The cell, or null outside the counts or where no cell could be made.
    CGridCellBase* GetCell(int row, int col) const;
    CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol);
    // False for a null record or a missing cell; marks the cell modified, then
    // applies the masked fields. No repaint.
    bool SetItem(const GridItem* item);
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    uint32_t GetItemState(int row, int col) const;
    // Stores the state and keeps the selected-cell map in step; false without a cell.
    bool SetItemState(int row, int col, uint32_t state);
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified() const { return m_bModified; }
    bool IsCellEditable(int row, int col) const;

    // ---- focus and selection
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    // Refuses cells beyond the counts with (0, 0); (-1, -1) keeps the focus.
    // Returns the previous focus otherwise.
    CCellID SetFocusCell(int row, int col);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    CCellID MoveFocusCell(int row, int col);
    CCellID GetClickedCell() const { return m_idLastClickedCell; }
    void SetClickedCell(int row, int col);
    bool IsCellSelected(int row, int col) const;
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
    // The bounding range of the selected cells; invalid with none.
    CCellRange GetSelectedCellRange() const;
    // Selects (or deselects) the rectangle; false when selection is disabled.
    bool SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool selectCells);
    void SelectAllCells();
    void ResetSelection();
    // The rectangle, rows or columns between the selection start and the cell;
    // false (or nothing) for a disabled selection, a fixed or an outside cell.
    bool SelectCells(CCellID cell, bool forceRepaint = true, bool selectCells = true);
    void SelectRows(CCellID cell, bool forceRepaint = true, bool selectCells = true);
    void SelectColumns(CCellID cell, bool forceRepaint = true, bool selectCells = true);
    // Extends the selection to the cell the way the mouse mode says.
    void OnSelecting(const CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnFixedColumnClick(CCellID& cell);
    int GetMouseMode() const { return m_MouseMode; }

    // ---- sizing to content
    // False for a column outside the counts or of width 0, or a style above 3;
    // style 0 takes the grid's auto-size style.
    bool AutoSizeColumn(int col, int style = 0, bool resetScroll = true);
    bool AutoSizeRow(int row, bool resetScroll = true);
    void AutoSizeColumns(int style = 0);
    bool MouseOverColumnResizeArea(QPoint point);
    bool MouseOverRowResizeArea(QPoint point);

    // ---- mouse and keyboard (client coordinates)
    void OnLButtonDown(uint32_t flags, QPoint point) override;
    void OnLButtonUp(uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(uint32_t flags, QPoint point) override;
    void OnMouseMove(uint32_t flags, QPoint point) override;
    void OnRButtonUp(uint32_t flags, QPoint point);
    void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    // The selection timer's tick: scrolls toward the pointer held outside the
    // cells. Ids other than the selection timer's are ignored.
    void OnTimer(int id);
    // Another window took the mouse: the press ends without its release.
    void OnCaptureChanged();
    bool HasCapture() const { return m_bCaptured; }
    bool IsSelectionTimerRunning() const { return m_SelectionTimer.isActive(); }
    static constexpr int kSelectionTimerId = 513;
    // What keys the grid takes from its dialog: DLGC_ bits.
    uint32_t OnGetDlgCode() const;

    // ---- notifications
    // Sends the notification and returns the owner's answer; 0 without an owner.
    intptr_t SendMessageToParent(int row, int col, uint32_t code) const;
    // Queues the owner's click command (BN_CLICKED with the control id).
    void PostClickCommand() const;

    // ---- painting
    // Paints the cells inside the painter's clip box into it; nothing while
    // redraw is off or without a clip box.
    virtual void OnDraw(QPainter* dc, const WinRect& clip);
    void PaintBackground(QPainter* dc, const WinRect& clip);
    // Darkens and frames the focus row (one cell for HighlightCell) on the
    // window. False while redraw is off, for a cell not in view or without
    // its rectangle; true otherwise, also when a fixed row or a grid with
    // fixed columns gets no mark. Drawing twice toggles the dotted frame.
    bool HighlightRow(int row, int col, QImage* dc = nullptr);
    bool HighlightCell(int row, int col, QImage* dc = nullptr);
    // Schedules the cell's repaint; false when it is not in view or redraw is off.
    bool InvalidateCell(int row, int col);
    void Refresh();
    // What is on the window: painted cells plus any mark drawn since.
    const QImage& ScreenImage() const { return m_Screen.Image(); }

    // ---- editing
    // Opens the cell's in-place editor (or feeds it the character) when the
    // cell is editable, can be scrolled into view and the owner agrees.
    virtual void OnEditCell(int row, int col, QPoint point, uint32_t ch);
    // Ends a running in-place edit of the focus cell; nothing without one.
    virtual void EndEditing();
    virtual bool ValidateEdit(int row, int col, const QString& text);
    // Stores the edited text unless the cell or the owner refuses it. An
    // unchanged text is no edit: nothing is asked, sent or marked modified.
    virtual void OnEndEditCell(int row, int col, const QString& text);
    // A child's notification; the in-place editor reports its end this way.
    intptr_t OnNotify(uint32_t id, uint32_t code, const GridItem& item);
    // What cut, paste and drops write: the same checks as an edit.
    void ReplaceCellText(int row, int col, const QString& text);
    static constexpr uint32_t kInPlaceEditId = 8;
    void OnChar(char16_t ch, uint32_t repeat, uint32_t flags) override;

    // ---- clipboard and edit commands
    // The selection as tab-separated text, CR LF between rows; null with
    // nothing selected. The caller owns it until it hands it on.
    virtual std::unique_ptr<QMimeData> CopySelectionToDataSource();
    virtual void OnEditCopy();
    virtual void OnEditCut();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual void ClearSelectedText();
    // Writes the text's lines and fields into the cells from (row, col) on;
    // false outside the counts, for a cell that is not editable or without text.
    virtual bool PasteFromDataObject(int row, int col, const QMimeData* data, bool selectPasted);
    // ID_EDIT_ commands from a menu or accelerator; false for other ids.
    bool OnCommand(uint32_t id);
    // Whether a menu should offer the command now.
    bool IsCommandEnabled(uint32_t id) const;

    void HideTitleTip();
    // Drag and drop over the grid; without drag and drop enabled no drop is
    // taken. The drop target calls these for events over the grid only.
    virtual uint32_t OnDragEnter(const QMimeData* data, uint32_t keyState, QPoint point);
    virtual uint32_t OnDragOver(const QMimeData* data, uint32_t keyState, QPoint point);
    virtual bool OnDrop(const QMimeData* data, uint32_t effect, QPoint point);
    virtual void OnDragLeave();
    CGridDropTarget& GetDropTarget() { return m_DropTarget; }
    // The grid's title tip; owned by the grid.
    CTitleTip* GetTitleTip() const { return m_pTitleTip; }

    // ---- geometry (client coordinates, right and bottom edges inclusive)
    CCellID GetTopLeftNonFixedCell(bool force = false);
    CCellRange GetVisibleNonFixedCellRange(WinRect* rect = nullptr, bool force = false);
    CCellRange GetVisibleFixedCellRange(WinRect* rect = nullptr, bool force = false);
    // False outside the counts or for a cell scrolled away.
    bool GetCellOrigin(int row, int col, QPoint* origin);
    bool GetCellRect(int row, int col, WinRect* rect);
    bool GetCellRangeRect(const CCellRange& range, WinRect* rect);
    // (-1, -1) parts where the point hits no cell.
    CCellID GetCellFromPt(QPoint point, bool allowFixed = true);
    // True also for a cell only partly inside the client area.
    bool IsCellVisible(int row, int col);

    // ---- scrolling
    void ResetScrollBars();
    // Refuses a position above the bar's maximum or below -1 (false).
    bool SetScrollPosition(int bar, int pos, bool redraw = true);
    // The thumb's position while dragging with track set; 0 for another bar.
    int GetScrollPosition(int bar, bool track = false) const;
    void SendHScroll(uint32_t code) { OnHScroll(code); }
    void SendVScroll(uint32_t code) { OnVScroll(code); }
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
    virtual void OnHScroll(uint32_t code);
    virtual void OnVScroll(uint32_t code);
    // Queues the line or page scrolls of a wheel turn; fractions of a notch
    // (touchpads) add up over calls until they make a line.
    void OnMouseWheel(uint32_t flags, int delta, QPoint point);
    void SetMouseWheelLines(int lines) { m_nRowsPerWheelNotch = lines; }
    int GetVScrollMax() const { return m_nVScrollMax; }
    int GetHScrollMax() const { return m_nHScrollMax; }
    uint32_t GetBarState() const { return m_nBarState; }

protected:
    virtual CGridCellBase* CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    virtual void OnSize();
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Drags the selection out once the pointer has moved far enough; only
    // with drag and drop enabled.
    virtual void OnBeginDrag();
    // Runs the drag with the data (taken over) and answers the effect the
    // drop chose; DROPEFFECT_NONE when it was refused or cancelled.
    virtual uint32_t DoDragDrop(QMimeData* data);

    // Kept for the mouse, keyboard and editing handlers.
    int m_MouseMode = 0;
    bool m_bLMouseButtonDown = false;
    QPoint m_LeftClickDownPoint;
    QPoint m_LastMousePoint;
    CCellID m_LeftClickDownCell;
    CCellID m_SelectionStartCell;
    CCellID m_idTopLeftCell;
    CCellID m_idLastClickedCell;
    CCellID m_LastDragOverCell;
    int m_nTimerID = 0;
    int m_nTimerInterval = 25;
    int m_nResizeCaptureRange = 3;
    int m_nRowsPerWheelNotch = 3;
    bool m_bHiddenColUnhide = true;
    bool m_bHiddenRowUnhide = true;
    bool m_bAllowColHide = true;
    bool m_bAllowRowHide = true;
    bool m_bSortOnClick = false;
    bool m_bAscending = true;
    int m_nSortColumn = -1;
    uint8_t m_nRowDragMode = 1;
    uint8_t m_bTabToNextControl = 0;
    uint8_t m_bFixedColumnsSelectable = 0;
    uint32_t m_nBarState = 0;

private:
    using GridRow = std::vector<std::unique_ptr<CGridCellBase>>;
    static quint64 CellKey(int row, int col);

    void SetDefaultCellColours();
    bool StoreSize(std::vector<int>& sizes, int count, int index, int size);
    void DropFocusBeyond(int rows, int cols);
    bool AddRows(int rows);
    bool AddColumns(int cols);
    void RemoveRows(int rows);
    void RemoveColumns(int cols);
    void ApplyItemFields(CGridCellBase& cell, const GridItem& item);
    void MarkFixed(const CCellRange& cells, uint32_t lineBit, bool fixed);
    void AfterCountChange();
    struct ScrollAxis;
    ScrollAxis Axis(bool vertical);
    void OnScroll(bool vertical, uint32_t code);
    void ConnectScrollBars();
    void OnBarAction(bool vertical, int action);
    void InvalidateScrollingArea(bool vertical);
    void InvalidateRect(const WinRect& rect);
    void InvalidateRow(int row);
    void InvalidateHeading(int col);
    QPoint PointInCell(const CCellID& cell, QPoint point);
    bool PointInCellText(const CCellID& cell, QPoint point);
    bool KeyHeld(Qt::KeyboardModifier modifier) const;
    void BeginSizing(QPoint point, bool columns);
    bool EndSizing(QPoint point, bool columns);
    void DrawSizingLine(int pos, bool columns);
    int ClampSizingPos(int pos, bool columns) const;
    bool OverDivider(QPoint point, bool columns);
    void TrackDivider(QPoint point);
    void ShowTitleTipAt(QPoint point);
    void DragSelection(QPoint point);
    void AutoSizeDivider(QPoint point, const CCellID& cell, bool columns);
    CCellID KeyTarget(uint32_t vk, bool* wrapped, bool* handled);
    bool OnCtrlKey(uint32_t vk);
    void ScrollToKeyTarget(uint32_t vk, const CCellID& cell, bool wrapped);
    int NextShownRow(int from, int step) const;
    int NextShownCol(int from, int step) const;
    bool MarkRect(const WinRect& rect, COLORREF darken, QImage* dc);
    void MarkRows(const QRegion& fresh);
    void CommitCellText(int row, int col, const QString& text);
    CCellID PasteTarget();
    void SetDropMark(const CCellID& cell, bool on);
    void EndPress();
    void LosePress();
    bool WantsTab(const QKeyEvent* event);
    void PaintPass(QPainter* dc, const WinRect& clip, int rowFrom, int rowTo, int y0, int colFrom, int colTo, int x0,
                   bool clipped);

    uint8_t m_bGradient = 0;
    COLORREF m_crGradientTop;
    COLORREF m_crGradientBottom;
    COLORREF m_crEdgeLight;
    COLORREF m_crEdgeDark;
    COLORREF m_crGridBkColour;
    COLORREF m_crWindowText;
    COLORREF m_crWindowColour;
    COLORREF m_cr3DFace;
    COLORREF m_crShadow;
    COLORREF m_crTTipBackClr = CLR_DEFAULT;
    COLORREF m_crTTipTextClr = CLR_DEFAULT;
    COLORREF m_crGridLineColour = 0;
    int m_nGridLines = GVL_BOTH;
    bool m_bEditable = true;
    bool m_bModified = false;
    bool m_bAllowDragAndDrop = false;
    bool m_bListMode = false;
    bool m_bSingleRowSelection = false;
    bool m_bSingleColSelection = false;
    bool m_bAllowDraw = true;
    bool m_bEnableSelection = true;
    bool m_bFixedColumnSelection = true;
    bool m_bFixedRowSelection = true;
    bool m_bHandleTabKey = true;
    bool m_bDoubleBuffer = true;
    bool m_bTitleTips = true;
    bool m_bTrackFocusCell = true;
    int m_nAutoSizeColumnStyle = 3;
    int m_nRows = 0;
    int m_nFixedRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;
    std::vector<int> m_arRowHeights;
    std::vector<int> m_arColWidths;
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;
    CellFactory m_CellFactory;
    CGridDefaultCell m_cellDefault;
    CGridDefaultCell m_cellFixedColDef;
    CGridDefaultCell m_cellFixedRowDef;
    CGridDefaultCell m_cellFixedRowColDef;
    std::vector<GridRow> m_RowData;
    CCellID m_idCurrentCell;
    bool m_bAllowRowResize = true;
    bool m_bAllowColumnResize = true;
    // Keyed by row and column together, so that no two cells share a key.
    QHash<quint64, CCellID> m_SelectedCellMap;
    QHash<quint64, CCellID> m_PrevSelectedCellMap;
    OwnerLink m_Owner;
    int m_nCtrlID = 0;
    ScreenSurface m_Screen;
    QRegion m_Dirty;  // what the next paint must draw afresh; the rest is shown as it stands
    int m_nWheelRemainder = 0;
    CTitleTip* m_pTitleTip = nullptr;
    QBasicTimer m_SelectionTimer;
    bool m_bCaptured = false;
    Qt::KeyboardModifiers m_KeyMods;  // of the key being handled
    bool m_bInKey = false;
    QPoint m_PointerPos;   // the last position seen, also outside the window
    int m_nSizingMin = 0;  // where the pointer may take the divider being dragged
    int m_nSizingMax = 0;
    bool m_bSizingLine = false;  // the inverted line is on the window
    CGridDropTarget m_DropTarget;
    CCellRange m_LastPasted;  // the cells the last paste or drop wrote
};

}  // namespace controls
