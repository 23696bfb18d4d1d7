// The clipboard and the edit commands: copy, cut, paste, select all.
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridPasteText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace controls {

namespace {

// The next row or column after index that is not hidden; -1 past the last.
int NextShown(const std::vector<int>& sizes, int index)
{
    // The search starts after index, so the line at index is never returned. With sizes {20, 0, 0,
    // 30}, index 0 gives 3 and index 3 gives -1.
    for (size_t i = static_cast<size_t>(index) + 1; i < sizes.size(); ++i)
        if (sizes[i] > 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// Builds tab-separated fields and CR LF separated rows for both the clipboard and a drag; the
// caller owns the result, which is null when nothing is selected. With only the two diagonal cells
// "a" and "b" of a 2 by 2 range selected, the text is "a", tab, CR LF, tab, "b", so each field
// keeps its column.
std::unique_ptr<QMimeData> CGridCtrl::CopySelectionToDataSource()
{
    const CCellRange range = GetSelectedCellRange();
    if (!range.IsValid())
        return nullptr;
    // Unselected cells inside the range give empty fields; hidden rows and
    // columns are left out.
    QString text;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
        if (GetRowHeight(row) == 0)
            continue;
        for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
            if (GetColumnWidth(col) == 0)
                continue;
            const CGridCellBase* cell = GetCell(row, col);
            if (cell && cell->IsSelected())
                text += cell->GetText();
            if (col != range.GetMaxCol())
                text += u'\t';
        }
        if (row != range.GetMaxRow())
            text += QStringLiteral("\r\n");
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// With no selection the clipboard keeps what it had.
void CGridCtrl::OnEditCopy()
{
    if (std::unique_ptr<QMimeData> data = CopySelectionToDataSource())
        QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it now
}

void CGridCtrl::OnEditCut()
{
    if (!IsEditable())
        return;
    // The text has to be taken before ClearSelectedText empties the cells. If there is nothing to
    // copy, nothing is cleared either.
    std::unique_ptr<QMimeData> data = CopySelectionToDataSource();
    if (!data)
        return;
    QGuiApplication::clipboard()->setMimeData(data.release());
    ClearSelectedText();
}

void CGridCtrl::ClearSelectedText()
{
    if (!IsEditable())
        return;
    // The loop runs over a list taken from the map beforehand, so changes to the selection during
    // the replacing cannot disturb it.
    for (const CCellID& cell : m_SelectedCellMap.values())
        ReplaceCellText(cell.row, cell.col, QString());
}

// The first selected cell, else the focus cell, else the top-left cell in view.
CCellID CGridCtrl::PasteTarget()
{
    const CCellRange range = GetSelectedCellRange();
    // This is the corner of the range and need not be selected itself: cells (2,5) and (4,3) give
    // (2,3).
    if (range.IsValid())
        return CCellID(range.GetMinRow(), range.GetMinCol());
    if (IsValid(m_idCurrentCell))
        return m_idCurrentCell;
    return GetTopLeftNonFixedCell();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditable())
        return;
    const CCellID target = PasteTarget();
    if (!IsValid(target))
        return;
    const CGridCellBase* cell = GetCell(target.row, target.col);
    // While the target cell is open in a line edit, the paste belongs to the text being typed and
    // the cells stay as they are. With another kind of editor the paste goes on to the cells.
    if (cell && cell->IsEditing()) {
        if (auto* edit = qobject_cast<QLineEdit*>(cell->GetEditWnd())) {
            edit->paste();
            return;
        }
    }
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        PasteFromDataObject(target.row, target.col, data, true);
}

// Serves both the paste command and OnDrop. Fields {a, b} and {c} placed at (2,3), with nothing
// hidden, go to (2,3), (2,4) and (3,3). The recorded range is the rectangle around them, (2,3) to
// (3,4). Returns false, with nothing written, when the start cell or the data is unsuitable.
bool CGridCtrl::PasteFromDataObject(int row, int col, const QMimeData* data, bool selectPasted)
{
    if (!IsValid(row, col) || !IsCellEditable(row, col) || !data || !data->hasText())
        return false;
    int maxRow = row;
    int maxCol = col;
    int r = row;
    for (const QStringList& fields : SplitPasteText(data->text())) {
        // NextShown gave -1: no shown row is left, so the remaining lines are dropped. Fields past
        // the last shown column go the same way.
        if (r < 0)
            break;
        int c = col;
        for (const QString& field : fields) {
            if (c < 0)
                break;
            ReplaceCellText(r, c, field);
            SetItemState(r, c, GetItemState(r, c) & ~CELL_SELECTED);
            maxRow = std::max(maxRow, r);
            maxCol = std::max(maxCol, c);
            c = NextShown(m_arColWidths, c);
        }
        r = NextShown(m_arRowHeights, r);
    }
    // OnBeginDrag reads this after a move within the grid, to spare the cells just written when it
    // empties the source.
    m_LastPasted = CCellRange(row, col, maxRow, maxCol);
    if (selectPasted)
        SetSelectedRange(row, col, maxRow, maxCol, true, true);
    Refresh();
    return true;
}

void CGridCtrl::OnEditSelectAll()
{
    // Both notices go out even when selection is disabled. The selected range starts after the
    // fixed lines: with 10 rows, 1 of them fixed, it covers rows 1 to 9.
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
    if (m_bEnableSelection)
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, false, true);
    SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
}

// True means the id is one of the grid's commands, not that it had an effect: a cut on a grid that
// is not editable also returns true.
bool CGridCtrl::OnCommand(uint32_t id)
{
    switch (id) {
    case ID_EDIT_CUT: OnEditCut(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return true;
    default: return false;
    }
}

bool CGridCtrl::IsCommandEnabled(uint32_t id) const
{
    switch (id) {
    case ID_EDIT_COPY: return !m_SelectedCellMap.isEmpty();
    case ID_EDIT_CUT: return IsEditable() && !m_SelectedCellMap.isEmpty();
    case ID_EDIT_PASTE: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col) && data &&
               data->hasText();
    }
    case ID_EDIT_SELECT_ALL: return m_bEnableSelection;
    default: return false;
    }
}

}  // namespace controls
