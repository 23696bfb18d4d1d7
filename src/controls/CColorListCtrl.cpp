/*
 * Makes a flat QTreeWidget work as a list addressed by row and column index. Qt's item signals are
 * turned into row numbers and sent to the owner, while m_filling holds back change notifications
 * during the list's own edits. m_rowImages runs parallel to the rows and remembers image indexes,
 * so icons can be set again when the image list changes. Column widths start from the owner's
 * wishes and are fitted to the texts on request.
 */
#include "controls/CColorListCtrl.h"

#include "controls/ColumnFit.h"

#include <QPixmap>

#include <algorithm>

namespace controls {

CColorListCtrl::CColorListCtrl(QWidget* parent, int controlId)
    : QTreeWidget(parent), m_id(controlId), m_header(new CColorHeaderCtrl(this))
{
    setHeader(m_header);
    m_header->setSectionsMovable(false);
    m_header->setStretchLastSection(false);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    ConnectNotifications();
}

void CColorListCtrl::ConnectNotifications()
{
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnClick(RowOf(item)); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnDblClick(RowOf(item)); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(RowOf(item)); });
    // A change of the current row is reported the same way as an edited item; when no row is
    // current any more, the owner gets row -1.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnItemChanged(RowOf(item)); });
}

void CColorListCtrl::OnClick(int row) { m_owner.Send(NM_CLICK, m_id, row); }
void CColorListCtrl::OnDblClick(int row) { m_owner.Send(NM_DBLCLK, m_id, row); }

void CColorListCtrl::OnItemChanged(int row)
{
    if (!m_filling)
        m_owner.Send(LVN_ITEMCHANGED, m_id, row);
}

QTreeWidgetItem* CColorListCtrl::Row(int row) const
{
    return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

int CColorListCtrl::RowOf(const QTreeWidgetItem* item) const
{
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void CColorListCtrl::SetExtendedStyle(uint32_t style)
{
    m_exStyle = style;
    setAllColumnsShowFocus((style & LVS_EX_FULLROWSELECT) != 0);
    // Rows that already exist gain or lose their check boxes too.
    m_filling = true;
    // A row without a check box reads as unchecked, so writing the state back creates the box, and
    // an existing tick survives. Removing the role's data takes the box away altogether.
    for (int row = 0; row < GetItemCount(); ++row) {
        if (style & LVS_EX_CHECKBOXES)
            Row(row)->setCheckState(0, Row(row)->checkState(0));
        else
            Row(row)->setData(0, Qt::CheckStateRole, QVariant());
    }
    m_filling = false;
}

// The strip is a masked image list: its background colour, which the blank
// first cell shows at its corner, lets the row show through. Without the mask
// the blank image is a solid box on a selected or disabled row.
static QImage MaskedCell(const QImage& strip, int x, int cell)
{
    const QRgb background = strip.pixel(0, 0);
    // ARGB32 lays the scan lines out as plain QRgb values, the form pixel() returns, so the two
    // can be compared directly. The match is exact and covers the whole cell: picture pixels of
    // the background colour turn transparent too.
    QImage image = strip.copy(x, 0, cell, cell).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int i = 0; i < image.width(); ++i)
            if (line[i] == background)
                line[i] = qRgba(0, 0, 0, 0);
    }
    return image;
}

void CColorListCtrl::SetImageList(const QImage& strip)
{
    m_images.clear();
    const int cell = strip.height();
    // A strip 50 wide and 16 high gives cells at x 0, 16 and 32; the last 2 pixels are dropped. A
    // null strip has height 0 and leaves the list without images.
    for (int x = 0; cell > 0 && x + cell <= strip.width(); x += cell)
        m_images.push_back(QIcon(QPixmap::fromImage(MaskedCell(strip, x, cell))));
    setIconSize(QSize(cell, cell));
    // Sets each row's remembered index again, so existing rows take their icons from the new
    // strip.
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemImage(row, GetItemImage(row));
}

void CColorListCtrl::SetTextColor(COLORREF colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(colour));
    setPalette(pal);
}

int CColorListCtrl::InsertColumn(int col, const QString& heading, int width)
{
    // An index below 0 or beyond the column count appends.
    const int at = (col < 0 || col > columnCount()) ? columnCount() : col;
    QStringList labels;
    for (int i = 0; i < columnCount(); ++i)
        labels << headerItem()->text(i);
    labels.insert(at, heading);
    setColumnCount(static_cast<int>(labels.size()));
    setHeaderLabels(labels);
    setColumnWidth(at, width);
    return at;
}

void CColorListCtrl::SetColumnWidths(const std::vector<int>& wanted)
{
    m_wantedWidths = wanted;
    FitColumnsToContents();
}

void CColorListCtrl::FitColumnsToContents()
{
    // Only columns with a wanted width take part: with 4 columns and 3 widths the fourth keeps its
    // size, and with none set nothing changes.
    const int columns = std::min(columnCount(), static_cast<int>(m_wantedWidths.size()));
    std::vector<int> wanted(m_wantedWidths.begin(), m_wantedWidths.begin() + columns);
    std::vector<int> needed;
    for (int col = 0; col < columns; ++col)
        needed.push_back(ColumnNeed(col));
    const std::vector<int> widths = FitColumnWidths(wanted, needed);
    for (int col = 0; col < columns; ++col)
        setColumnWidth(col, widths[col]);
}

// The heading's text sits 5 pixels in from the item's left; as much again on its right.
int CColorListCtrl::ColumnNeed(int col) const
{
    const int heading = 10 + m_header->fontMetrics().horizontalAdvance(headerItem()->text(col));
    // An empty list is measured by its headings alone: a heading 40 pixels wide asks for 50.
    return std::max(heading, GetItemCount() > 0 ? sizeHintForColumn(col) : 0);
}

int CColorListCtrl::InsertItem(int row, const QString& text, int image)
{
    const int at = (row < 0 || row > GetItemCount()) ? GetItemCount() : row;
    m_filling = true;
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    if (m_exStyle & LVS_EX_CHECKBOXES)
        item->setCheckState(0, Qt::Unchecked);
    insertTopLevelItem(at, item);
    // The slot has to go in at the row's own index before SetItemImage writes to it; otherwise the
    // images of later rows would be off by one.
    m_rowImages.insert(at, image);
    m_filling = false;
    // m_filling does not nest: SetItemImage raises and clears it itself, so it is called after the
    // row is built.
    SetItemImage(at, image);
    return at;
}

bool CColorListCtrl::SetItemText(int row, int col, const QString& text)
{
    QTreeWidgetItem* item = Row(row);
    if (!item || col < 0 || col >= columnCount())
        return false;
    // Not covered by m_filling, so a changed text reaches the owner as LVN_ITEMCHANGED.
    item->setText(col, text);
    return true;
}

QString CColorListCtrl::GetItemText(int row, int col) const
{
    const QTreeWidgetItem* item = Row(row);
    return item ? item->text(col) : QString();
}

bool CColorListCtrl::SetItemImage(int row, int image)
{
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    // The index is kept even when no such image is loaded; the row shows no icon until
    // SetImageList brings one.
    m_rowImages[row] = image;
    const bool known = image >= 0 && image < m_images.size();
    m_filling = true;
    item->setIcon(0, known ? m_images[image] : QIcon());
    m_filling = false;
    return true;
}

int CColorListCtrl::GetItemImage(int row) const { return Row(row) ? m_rowImages[row] : -1; }

void CColorListCtrl::DeleteAllItems()
{
    // Clearing also drops the current row, which would otherwise be reported to the owner as row
    // -1.
    m_filling = true;
    clear();
    m_rowImages.clear();
    m_filling = false;
}

bool CColorListCtrl::SetCheck(int row, bool checked)
{
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    // Like a new text, a changed tick is reported to the owner, whether the user or the program
    // set it.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CColorListCtrl::GetCheck(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item && item->checkState(0) == Qt::Checked;
}

int CColorListCtrl::GetNextItem(int start, uint32_t flags) const
{
    const int focused = RowOf(currentItem());
    // The search begins after start, so -1 begins at row 0. With rows 2 and 5 selected, starting
    // from -1 gives 2, from 2 gives 5, and from 5 gives -1.
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
        if ((flags & LVNI_SELECTED) && Row(row)->isSelected())
            return row;
        if ((flags & LVNI_FOCUSED) && row == focused)
            return row;
    }
    return -1;
}

bool CColorListCtrl::SetItemState(int row, uint32_t state, uint32_t mask)
{
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    // NoUpdate moves the focus without touching the selection, which has its own mask bit.
    // Clearing the focus of a row that does not hold it changes nothing.
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        else if (currentItem() == item)
            setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
    if (mask & LVIS_SELECTED)
        item->setSelected((state & LVIS_SELECTED) != 0);
    return true;
}

void CColorListCtrl::SetHeaderOwnerDraw()
{
    // Marks the columns that exist now; one inserted later stays with Qt's painting until this is
    // called again.
    for (int i = 0; i < columnCount(); ++i)
        m_header->SetOwnerDraw(i, true);
    m_header->SetFillColor(0x808080);
    m_header->SetTextColor(0xFFFFFF);
}

void CColorListCtrl::SetHeaderGradient(COLORREF top, COLORREF bottom)
{
    m_header->SetGradientColors(top, bottom);
    m_crOutline = 0;
}

}  // namespace controls
