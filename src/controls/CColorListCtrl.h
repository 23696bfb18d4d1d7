#pragma once
// The report-style list of recording groups and of the backup dialog: rows
// with check boxes and small images under a CColorHeaderCtrl. Rows and columns
// are addressed by index as the dialogs count them; clicks, double-clicks and
// item changes reach the owner as sent notifications (wParam the control id,
// lParam the row, -1 for none).

#include "controls/CColorHeaderCtrl.h"
#include "controls/base/NotifyCodes.h"
#include "controls/base/OwnerLink.h"

#include <QIcon>
#include <QTreeWidget>
#include <QVector>

#include <vector>

namespace controls {

constexpr uint32_t LVS_EX_SUBITEMIMAGES = 0x002;
constexpr uint32_t LVS_EX_CHECKBOXES = 0x004;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x020;
constexpr uint32_t LVS_EX_REGIONAL = 0x200;

constexpr uint32_t LVNI_FOCUSED = 0x1;
constexpr uint32_t LVNI_SELECTED = 0x2;
constexpr uint32_t LVIS_FOCUSED = 0x1;
constexpr uint32_t LVIS_SELECTED = 0x2;

class CColorListCtrl : public QTreeWidget {
public:
    explicit CColorListCtrl(QWidget* parent = nullptr, int controlId = 0);

    int GetDlgCtrlID() const { return m_id; }
    void SetOwner(QObject* context, MessageHandler handler) { m_owner.SetOwner(context, std::move(handler)); }
    CColorHeaderCtrl& Header() { return *m_header; }

    void SetExtendedStyle(uint32_t style);
    uint32_t GetExtendedStyle() const { return m_exStyle; }
    // Cuts a strip of square cells (the strip's height wide) into the row images;
    // the colour of the strip's top-left pixel is their transparent background.
    void SetImageList(const QImage& strip);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    void SetTextColor(COLORREF colour);

    // Appends the column at index col (or at the end); returns its index.
    int InsertColumn(int col, const QString& heading, int width);
    // The owner's column widths, widened where a column's texts (its heading's
    // and its rows') need more, with the pixels taken from columns that have
    // room; FitColumnsToContents fits the same widths again after rows changed.
    void SetColumnWidths(const std::vector<int>& wanted);
    void FitColumnsToContents();
    // Inserts a row before `row` (appends past the end); returns its index, -1 on failure.
    int InsertItem(int row, const QString& text, int image = 0);
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    int GetItemCount() const { return topLevelItemCount(); }
    void DeleteAllItems();
    bool SetCheck(int row, bool checked);
    bool GetCheck(int row) const;
    // Returns the first row after `start` that has one of the LVNI_ states, or -1.
    int GetNextItem(int start, uint32_t flags) const;
    // Sets or clears LVIS_SELECTED and LVIS_FOCUSED of a row as named by mask.
    bool SetItemState(int row, uint32_t state, uint32_t mask);

    void SetHeaderOwnerDraw();
    void SetHeaderGradient(COLORREF top, COLORREF bottom);
    void SetHeaderTextColor(COLORREF c) { m_header->SetTextColor(c); }
    void SetHeaderBkColor(COLORREF c) { m_header->SetFillColor(c); }
    COLORREF GetOutlineColor() const { return m_crOutline; }

    // Kept for the owner's layout; nothing in the list draws with them.
    void SetTextColor1(COLORREF c) { m_crStored[0] = c; }
    void SetBkColor1(COLORREF c) { m_crStored[1] = c; }
    void SetTextColor2(COLORREF c) { m_crStored[2] = c; }
    void SetBkColor2(COLORREF c) { m_crStored[3] = c; }
    COLORREF StoredColor(int i) const { return m_crStored[i]; }

    void OnClick(int row);
    void OnDblClick(int row);
    void OnItemChanged(int row);

private:
    QTreeWidgetItem* Row(int row) const;
    int RowOf(const QTreeWidgetItem* item) const;
    void ConnectNotifications();
    int ColumnNeed(int col) const;

    int m_id = 0;
    CColorHeaderCtrl* m_header;
    uint32_t m_exStyle = 0;
    COLORREF m_crOutline = 0xFFFFFFFF;
    COLORREF m_crStored[6] = {0x000080, 0x0AD2F5, 0xFFFFFF, 0x00008B, 0xFFFFFF, 0x0000FF};
    QVector<QIcon> m_images;
    QVector<int> m_rowImages;
    std::vector<int> m_wantedWidths;  // empty: the owner never set them
    bool m_filling = false;           // no item notifications while a row is being built
    OwnerLink m_owner;
};

}  // namespace controls
