// Construction, cells, items, sizes and the modified flags.
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/CInPlaceEdit.h"

#include "controls/base/SysColors.h"
#include "controls/grid/CGridCell.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace controls {

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : WinInputWidget<QAbstractScrollArea>(parent),
      m_crGradientTop(GetSysColor(COLOR_3DDKSHADOW)),
      m_crGradientBottom(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crEdgeLight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crEdgeDark(GetSysColor(COLOR_3DDKSHADOW)),
      m_crGridBkColour(GetSysColor(COLOR_BTNSHADOW)),
      m_crWindowText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crWindowColour(GetSysColor(COLOR_WINDOW)),
      m_cr3DFace(GetSysColor(COLOR_BTNFACE)),
      m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_CellFactory([] { return std::make_unique<CGridCell>(); })
{
    m_nRowsPerWheelNotch = GetMouseScrollLines();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The vertical bar stays, disabled, when every row fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ConnectScrollBars();
    // Dividers and title tips answer the pointer without a button held.
    viewport()->setMouseTracking(true);
    m_pTitleTip = new CTitleTip(this);
    // Cell rectangles are in the viewport's coordinates, not the frame's.
    m_pTitleTip->Create(viewport());
    // Passes the member its own value, so that the widget's input method attribute agrees with it
    // from the start.
    SetEditable(m_bEditable);
    // The default cells get their grid and colours before the counts below give the grid its rows
    // and columns.
    SetDefaultCellColours();
    SetRowCount(rows);
    SetColumnCount(cols);
    // The fixed counts follow the totals they are part of: the fixed sizes are summed over the
    // first entries of the size arrays, which must exist by then.
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // An editor still open would report to a grid that is half gone.
    for (CInPlaceEdit* edit : viewport()->findChildren<CInPlaceEdit*>()) {
        // The owner is dropped before the delete so that closing reports nothing. findChildren
        // hands back a list of its own, so deleting inside the loop does not disturb it.
        edit->ForgetOwner();
        delete edit;
    }
    DeleteAllItems();
}

// All four defaults share the window's text colour; the three for headings take the button face as
// background instead of the window colour.
void CGridCtrl::SetDefaultCellColours()
{
    CGridDefaultCell* fixed[] = {&m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef};
    m_cellDefault.SetGrid(this);
    m_cellDefault.SetTextClr(m_crWindowText);
    m_cellDefault.SetBackClr(m_crWindowColour);
    for (CGridDefaultCell* def : fixed) {
        def->SetGrid(this);
        def->SetTextClr(m_crWindowText);
        def->SetBackClr(m_cr3DFace);
    }
}

// A cell in both a fixed row and a fixed column is a corner cell and has a default of its own.
CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    if (fixedRow)
        return fixedCol ? &m_cellFixedRowColDef : &m_cellFixedRowDef;
    return fixedCol ? &m_cellFixedColDef : &m_cellDefault;
}

// The column fills the upper 32 bits and the row the lower: row 2, column 1 gives 0x100000002.
// Going through uint32_t first keeps a negative row from spreading its sign over the column half.
quint64 CGridCtrl::CellKey(int row, int col)
{
    return (static_cast<quint64>(static_cast<uint32_t>(col)) << 32) | static_cast<uint32_t>(row);
}

bool CGridCtrl::IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }

// Only upper bounds are tested, so an index of -1 counts as fixed even in a grid without headings.
bool CGridCtrl::IsCellFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }

// Null stands for an index outside the grid, for row data shorter than the counts and for an empty
// slot. The grid keeps ownership, so the pointer must not be used after DestroyCell.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col) || row >= static_cast<int>(m_RowData.size()))
        return nullptr;
    const GridRow& cells = m_RowData[row];
    return col < static_cast<int>(cells.size()) ? cells[col].get() : nullptr;
}

// Ownership passes to the caller as a raw pointer, and the cell is not yet in m_RowData. Null
// comes back when no factory is set or the factory makes nothing.
CGridCellBase* CGridCtrl::CreateCell(int row, int col)
{
    std::unique_ptr<CGridCellBase> cell = m_CellFactory ? m_CellFactory() : nullptr;
    GRID_CHECK(cell);
    if (!cell)
        return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    // The two tests are separate so that a corner cell collects both CELL_FIXEDCOL and
    // CELL_FIXEDROW.
    if (col < m_nFixedCols)
        cell->SetState(cell->GetState() | CELL_FIXED | CELL_FIXEDCOL);
    if (row < m_nFixedRows)
        cell->SetState(cell->GetState() | CELL_FIXED | CELL_FIXEDROW);
    if (const CGridDefaultCell* def = cell->GetDefaultCell())
        cell->SetFormat(def->GetFormat());
    return cell.release();
}

// An editor left open over a cell would later report into whatever cell
// then stands at its place.
static void CloseEditorOf(CGridCellBase* cell)
{
    // A missing cell, no open editor and an editor of another class all end up as null here and
    // are left alone. ForgetOwner has to precede EndEdit, or the ending edit would still deliver
    // its text.
    if (auto* edit = cell ? dynamic_cast<CInPlaceEdit*>(cell->GetEditWnd()) : nullptr) {
        edit->ForgetOwner();
        edit->EndEdit();
    }
}

// The order matters: the editor closes first, then the state is cleared while the cell still
// exists, and only then is it freed. The slot stays in its row, empty.
void CGridCtrl::DestroyCell(int row, int col)
{
    CloseEditorOf(GetCell(row, col));
    SetItemState(row, col, 0);  // leaves the selected-cell map too
    if (GetCell(row, col))
        m_RowData[row][col].reset();
}

bool CGridCtrl::DeleteAllItems()
{
    ResetSelection();
    // Runs while the counts still hold, because GetCell finds nothing once they are 0 and the open
    // editors would be missed.
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            DestroyCell(row, col);
    m_arRowHeights.clear();
    m_arColWidths.clear();
    m_RowData.clear();
    m_idCurrentCell = CCellID(-1, -1);
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    // Comes after the counts and size arrays are emptied, so that the bars are worked out for an
    // empty grid.
    ResetScrollBars();
    SetModified(true, -1, -1);
    return true;
}

// ---- sizes

// Stores one entry of a size array; false for an index outside the count or a negative size.
bool CGridCtrl::StoreSize(std::vector<int>& sizes, int count, int index, int size)
{
    // Zero is accepted and hides the row or column, which the arrow keys then skip.
    if (index < 0 || index >= count || size < 0)
        return false;
    sizes[index] = size;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetRowHeight(int row, int height) { return StoreSize(m_arRowHeights, m_nRows, row, height); }

bool CGridCtrl::SetColumnWidth(int col, int width) { return StoreSize(m_arColWidths, m_nCols, col, width); }

// An index outside the grid gives -1, which keeps it apart from a hidden row's 0.
int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < m_nRows ? m_arRowHeights[row] : -1; }

int CGridCtrl::GetColumnWidth(int col) const { return col >= 0 && col < m_nCols ? m_arColWidths[col] : -1; }

// Sums in 64 bits and stops at INT_MAX, so that huge grids never wrap negative.
static int SumSizes(const std::vector<int>& sizes, int count)
{
    // The count must not exceed the number of stored sizes, as it is not checked here.
    const long long sum = std::accumulate(sizes.begin(), sizes.begin() + count, 0LL);
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

int CGridCtrl::GetFixedRowHeight() const { return SumSizes(m_arRowHeights, m_nFixedRows); }
int CGridCtrl::GetFixedColumnWidth() const { return SumSizes(m_arColWidths, m_nFixedCols); }
// The virtual sizes include the fixed rows and columns.
int CGridCtrl::GetVirtualHeight() const { return SumSizes(m_arRowHeights, m_nRows); }
int CGridCtrl::GetVirtualWidth() const { return SumSizes(m_arColWidths, m_nCols); }

// ---- items

bool CGridCtrl::SetItem(const GridItem* item)
{
    if (!item)
        return false;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    // Marked before the fields are applied, so an item with GVIF_STATE writes its own nState over
    // the cell's mark, while m_bModified stays set.
    SetModified(true, item->row, item->col);
    ApplyItemFields(*cell, *item);
    return true;
}

void CGridCtrl::ApplyItemFields(CGridCellBase& cell, const GridItem& item)
{
    // Only fields named in the mask are read; the rest of the item may be left unset.
    const uint32_t mask = item.mask;
    if (mask & GVIF_TEXT)
        cell.SetText(item.strText);
    if (mask & GVIF_PARAM)
        cell.SetData(item.lParam);
    if (mask & GVIF_IMAGE)
        cell.SetImage(item.iImage);
    // The state goes through SetItemState rather than straight to the cell, to keep the
    // selected-cell map in step.
    if (mask & GVIF_STATE)
        SetItemState(item.row, item.col, item.nState);
    if (mask & GVIF_FORMAT)
        cell.SetFormat(item.nFormat);
    if (mask & GVIF_BKCLR)
        cell.SetBackClr(item.crBkClr);
    if (mask & GVIF_FGCLR)
        cell.SetTextClr(item.crFgClr);
    if (mask & GVIF_FONT)
        cell.SetFont(&item.lfFont);
    if (mask & GVIF_MARGIN)
        cell.SetMargin(item.nMargin);
}

// Marks the cell and the grid modified even when the text is the same. CommitCellText therefore
// compares first and takes the marks back after a refusal.
bool CGridCtrl::SetItemText(int row, int col, const QString& text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    SetModified(true, row, col);
    return true;
}

QString CGridCtrl::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : QStringLiteral("");
}

uint32_t CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

// The state replaces the old one as a whole, so callers who change one flag must pass the others
// along, as SetModified does.
bool CGridCtrl::SetItemState(int row, int col, uint32_t state)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    // The map changes only when the selected flag does. Setting CELL_SELECTED on the cell directly
    // would leave the map without it.
    const quint64 key = CellKey(row, col);
    if (cell->IsSelected() && !(state & CELL_SELECTED))
        m_SelectedCellMap.remove(key);
    else if (!cell->IsSelected() && (state & CELL_SELECTED))
        m_SelectedCellMap.insert(key, CCellID(row, col));
    cell->SetState(state);
    return true;
}

// A negative row or column addresses the grid as a whole. Marking a cell also marks the grid, but
// clearing one cell leaves the grid's flag alone, since others may still be modified.
void CGridCtrl::SetModified(bool modified, int row, int col)
{
    if (row < 0 || col < 0) {
        m_bModified = modified;
    } else {
        const uint32_t state = GetItemState(row, col);
        SetItemState(row, col, modified ? state | CELL_MODIFIED : state & ~CELL_MODIFIED);
        if (modified)
            m_bModified = true;
    }
    // An unmodified grid holds no modified cells, so once the flag is off every mark is cleared,
    // at the cost of a walk over the whole grid. CommitCellText restores m_bModified directly,
    // after its cell, and avoids that walk.
    if (m_bModified)
        return;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (CGridCellBase* cell = GetCell(r, c); cell && cell->IsModified())
                SetItemState(r, c, cell->GetState() & ~CELL_MODIFIED);
}

void CGridCtrl::SetEditable(bool on)
{
    m_bEditable = on;
    // Composed characters (dead keys, input methods) start edits too.
    setAttribute(Qt::WA_InputMethodEnabled, on);
}

// A missing cell has state 0 and so counts as editable in an editable grid; OnEditCell tests
// IsValid first for that reason.
bool CGridCtrl::IsCellEditable(int row, int col) const
{
    return m_bEditable && !(GetItemState(row, col) & CELL_READONLY);
}

}  // namespace controls
