// The group list and the timeline grid, filled from the clip table. The
// texts come from ClipTexts; here they are only copied into the controls.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/UiMessage.h"
#include "app/main/ClipTexts.h"
#include "app/main/GpsPanel.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/Trace.h"
#include "playback/ZR.h"
#include "playback/ZRFileInfo.h"
#include "strings/UiLanguage.h"

#include <exception>

namespace app {

namespace {

using controls::COLORREF;
using controls::GridItem;

constexpr unsigned kTextNotFormatted = 301;
constexpr unsigned kTextNoVideo = 302;
constexpr unsigned kTextListCut = 358;
constexpr unsigned kTextGridId = 453;
constexpr unsigned kTextGridTime = 440;
constexpr unsigned kListColumnTexts[] = {102, 171, 103, 170, 169};

constexpr int kLineHeight = 24;
constexpr int kHeadingHeight = 21;
constexpr int kIdColumnWidth = 50;
constexpr COLORREF kWhite = controls::RGB(255, 255, 255);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Lines of 24 pixels that fit under the heading of a grid window `height` high.
int LinesThatFit(int height) { return (height - 23) / kLineHeight + 1; }

}  // namespace

void CZRPLAYDlg::EmptyListAndGrid()
{
    if (controls::CColorListCtrl* list = m_controls.groupList) {
        list->DeleteAllItems();
        list->setFocus();
    }
    if (controls::CGridCtrl* grid = m_controls.grid) {
        grid->DeleteAllItems();
        grid->Refresh();
    }
}

bool CZRPLAYDlg::FillGroupList()
{
    // A running job stays busy: only its end message or the source's close ends it.
    int32_t code = 0;
    const ZRFileInfo* entry = ZR_GetFirstFileInfo(m_playback.player, &code);
    if (code == -7 || !entry) {
        m_load.status.clear();
        ShowUiMessage(code == -7 ? kTextNotFormatted : kTextNoVideo, platform::NoticeIcon::kWarning);
        return false;
    }
    std::vector<ZRFileInfo> files;
    for (; entry; entry = ZR_GetNextFileInfo(m_playback.player, entry))
        files.push_back(*entry);
    // The table is bounded; a longer list (a folder of thousands of files)
    // shows its first rows and says so.
    if (!m_clips.Fill(files))
        ShowUiMessage(kTextListCut, platform::NoticeIcon::kInformation);
    for (int g = 0; g < static_cast<int>(m_clips.Groups().size()); ++g)
        AddGroupRow(g);
    m_controls.groupList->FitColumnsToContents();
    platform::Trace("CZRPLAYDlg::FillGroupList - %d recordings in %d groups\n", m_clips.Count(),
                    static_cast<int>(m_clips.Groups().size()));
    m_controls.seekBar->Enable(true);
    m_controls.volumeBar->Enable(true);
    MapRedraw();
    m_nav.jumpDirection = m_nav.jumpDistance = 0;
    m_nav.currentClip = 1;
    return true;
}

void CZRPLAYDlg::AddGroupRow(int group)
{
    controls::CColorListCtrl* list = m_controls.groupList;
    const GroupRowTexts row = GroupRow(m_clips, group);
    const int at = list->InsertItem(list->GetItemCount(), Text(row.columns[0]), static_cast<int>(row.image));
    for (int col = 1; col < static_cast<int>(row.columns.size()); ++col)
        list->SetItemText(at, col, Text(row.columns[col]));
}

void CZRPLAYDlg::SetGridDate()
{
    controls::CGridCtrl* grid = m_controls.grid;
    if (!grid)
        return;
    const int fit = LinesThatFit(grid->height());
    const bool source = m_clips.LastIndex() != -1;
    grid->DeleteAllItems();
    grid->setEnabled(false);
    grid->ResetSelection();
    grid->EnableSelection(false);
    grid->SetTrackFocusCell(false);
    grid->SetAutoSizeStyle(3);
    grid->SetEditable(false);
    grid->EnableDragAndDrop(false);
    grid->SetRowResize(false);
    grid->SetColumnResize(false);
    const int lines = source ? std::max(m_clips.LastIndex() + 2, fit) : fit;
    try {
        grid->SetRowCount(lines);
        grid->SetColumnCount(2);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(0);
    } catch (const std::exception&) {
        // A failed resize keeps what was built; the fill goes on with it.
    }
    const int elementWidth = m_layout.Last().grid.Width();
    grid->SetColumnWidth(0, kIdColumnWidth);
    grid->SetColumnWidth(1, elementWidth > 10 ? elementWidth - 72 : kIdColumnWidth);
    for (int col = 0; col < 2; ++col)
        for (int line = 0; line < grid->GetRowCount(); ++line) {
            grid->SetRowHeight(line, line == 0 ? kHeadingHeight : kLineHeight);
            SetGridLine(line, col);
        }
    grid->Refresh();
    if (!source)
        return;
    grid->SetFocusCell(1, 1);
    if (controls::CColorListCtrl* list = m_controls.groupList) {
        const uint32_t marks = controls::LVIS_SELECTED | controls::LVIS_FOCUSED;
        list->SetItemState(0, marks, marks);
        list->setFocus();
    }
    m_nav.selectedGroup = 0;
    // A refill while a card job runs (a language or display-size change)
    // leaves the timeline off as the job turned it.
    grid->setEnabled(!JobBusy());
}

void CZRPLAYDlg::SetGridLine(int line, int col)
{
    const UiSet& ui = m_layout.Ui();
    GridItem item;
    item.row = line;
    item.col = col;
    item.mask = controls::GVIF_TEXT | controls::GVIF_FGCLR | controls::GVIF_BKCLR;
    item.crFgClr = m_look.listText;
    item.crBkClr = kWhite;
    if (line == 0) {
        item.strText = Text(LoadUiString(col == 0 ? kTextGridId : kTextGridTime));
        item.crFgClr = ui.m_crGridText2;
        item.crBkClr = ui.m_crGridBk2;
    } else if (m_clips.Has(line - 1)) {
        const GridLineTexts texts = GridLine(m_clips, line - 1);
        item.strText = Text(texts.columns[col]);
        if (texts.colours == LineColours::kLocked) {
            item.crFgClr = ui.m_crListText1;
            item.crBkClr = ui.m_crListBk1;
        } else if (texts.colours == LineColours::kDamaged) {
            item.crFgClr = ui.m_crListText2;
            item.crBkClr = ui.m_crListBk2;
        }
        // The grid keeps the images; it does not draw them.
        if (col == 1 && texts.image >= 0) {
            item.mask |= controls::GVIF_IMAGE;
            item.iImage = texts.image;
        }
    }
    m_controls.grid->SetItem(&item);
}

void CZRPLAYDlg::ReloadUiTexts()
{
    if (controls::CColorListCtrl* list = m_controls.groupList) {
        for (int col = 0; col < static_cast<int>(std::size(kListColumnTexts)); ++col)
            list->headerItem()->setText(col, Text(LoadUiString(kListColumnTexts[col])));
        if (ZR_IsOpen(m_playback.player) && m_load.cardCheck) {
            list->DeleteAllItems();
            list->setFocus();
            FillGroupList();
        }
    }
    ReloadGpsTexts();
    m_layout.ResetToolTips();
    SetGridDate();
}

}  // namespace app
