// Clicks in the timeline grid and the group list, and the seek and volume
// bars: a click loads the clicked recording, stopped on its first frame; a
// double click plays it; dragging the seek bar seeks.
#include "app/main/CZRPLAYDlg.h"

#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridItem.h"
#include "platform/Trace.h"
#include "playback/ZR.h"

namespace app {

namespace {
// Turns notifications from the grid, the group list and the two bars into loading, playing and
// seeking. ConnectClicks installs the callbacks; a click in either list goes through
// CheckGridFileIndx, which moves the 1-based current clip and the list's marks, and then
// LoadClickedClip opens that clip. The double-click handlers choose no clip themselves: they set
// the not-playing flag and call the play/pause handler for the clip that is current. The bars
// share the dragging and pausedBefore fields, which carry the playing state from the first move of
// a drag to its release.
constexpr uint32_t kListMarks = controls::LVIS_SELECTED | controls::LVIS_FOCUSED;
}  // namespace

// A control that is null is skipped. The grid wraps its codes in WM_NOTIFY with a GridNotify
// behind lParam, while the list sends the code itself as the message.
void CZRPLAYDlg::ConnectClicks()
{
    if (controls::CGridCtrl* grid = m_controls.grid)
        grid->SetOwner(this, [this](const controls::ControlMessage& m) -> intptr_t {
            if (m.msg != controls::WM_NOTIFY)
                return 0;
            const auto* n = reinterpret_cast<const controls::GridNotify*>(m.lParam);
            switch (n->code) {
            case controls::NM_CLICK: OnLButtonDownGrid(); break;
            case controls::NM_DBLCLK: OnLDButtonDownGrid(); break;
            // Row 0 is the header. The flag lasts until a change to another row clears it, and
            // both grid handlers return early while it is set.
            case controls::LVN_ITEMCHANGING: m_nav.headerClick = n->iRow == 0; break;
            default: break;
            }
            return 0;
        });
    if (controls::CColorListCtrl* list = m_controls.groupList)
        list->SetOwner(this, [this](const controls::ControlMessage& m) -> intptr_t {
            if (m.msg == controls::NM_CLICK)
                OnNMClickGroupList();
            else if (m.msg == controls::NM_DBLCLK)
                OnNMDblclkGroupList();
            return 0;
        });
    for (controls::CBitmapSlider* bar : {m_controls.seekBar, m_controls.volumeBar})
        if (bar)
            bar->SetOwner(this, [this](const controls::ControlMessage& m) -> intptr_t {
                if (m.msg == controls::WM_SLIDER_MOVING)
                    OnSeekDrag(static_cast<int>(m.wParam));
                else if (m.msg == controls::WM_SLIDER_MOVED)
                    OnSliderReleased(static_cast<int>(m.wParam));
                return 0;
            });
}

void CZRPLAYDlg::OnLButtonDownGrid()
{
    if (m_layout.RepeatMode())
        RepeatOff();
    if (m_clips.LastIndex() < 0 || m_nav.headerClick)
        return;
    const int n = m_controls.grid->GetFocusCell().row;
    // Clip i stands on grid row i + 1. With a last index of 9, rows 1 to 10 pass and row 11 is
    // refused.
    if (n < 1 || n >= m_clips.LastIndex() + 2)
        return;
    CheckGridFileIndx(n);
    // The current clip and the marks are already updated here. Going on to LoadClickedClip would
    // stop the playback that OnLDButtonDownGrid has just started.
    if (m_nav.dblClickMark) {
        m_nav.dblClickMark = false;  // the second click of a double click
        return;
    }
    m_nav.headerClick = false;
    if (m_nav.jumpDirection != 0)
        LoadClickedClip();
    SelectedGroupIntoView();
    ShowChannelButtonsFor(n - 1);
    MapReset();
    update();
    // CheckGridFileIndx gave the focus to the list, and loading disabled the grid for a while, so
    // the grid takes the focus back.
    m_controls.grid->setFocus();
    MapCreateline();
}

void CZRPLAYDlg::OnLDButtonDownGrid()
{
    if (m_clips.LastIndex() < 0 || m_nav.headerClick)
        return;
    const int n = m_controls.grid->GetFocusCell().row;
    if (n < 1 || n > m_clips.LastIndex() + 1)
        return;
    m_nav.dblClickMark = true;
    // The flag is forced to "not playing" so that the play/pause handler starts the clip instead
    // of pausing it.
    m_playback.notPlaying = 1;
    OnBnClickedPlayPause();
    SelectedGroupIntoView();
    MapReset();
}

// Takes a 1-based clip number; a current clip of 0 means there is nothing to move from. With clip
// 5 current, n = 8 gives direction 3 and distance 3, n = 2 gives direction 2 and distance 3, and n
// = 5 gives direction 1 and distance 0, which still counts as a jump and reloads the clip.
void CZRPLAYDlg::CheckGridFileIndx(int n)
{
    const int current = m_nav.currentClip;
    if (current == 0 || n < 0 || !m_clips.Has(n - 1))
        return;
    controls::CColorListCtrl* list = m_controls.groupList;
    // The old marks go before the new ones are set: both clips may belong to the same group, and
    // the other order would leave that row unmarked.
    if (m_clips.Has(current - 1))
        list->SetItemState(m_clips.Clip(current - 1).group, 0, kListMarks);
    m_nav.jumpDirection = n == current ? 1 : (n > current ? 3 : 2);
    m_nav.jumpDistance = n > current ? n - current : current - n;
    m_nav.currentClip = n;
    m_nav.clickedClip = n;
    list->SetItemState(m_clips.Clip(n - 1).group, kListMarks, kListMarks);
    list->setFocus();
}

// A refill of the grid (the layout's, when a side window opens or closes)
// puts the focus back on the first line and the first group: the current
// recording gets its marks again.
void CZRPLAYDlg::UpdateFileFocus()
{
    // c is 1-based, so index c - 1 is the current recording and index c the one after it.
    const int c = m_nav.currentClip;
    if (c < 1 || !m_clips.Has(c - 1) || !m_controls.groupList)
        return;
    FollowClipInList(m_controls.groupList->GetNextItem(-1, controls::LVNI_SELECTED), m_clips.Clip(c - 1).group);
    // The next recording starts another trip: the map marks where this one ends.
    if (m_clips.Has(c) && m_clips.Clip(c).group != m_clips.Clip(c - 1).group)
        MapSetMark();
    UpdateGridScroll(c - 1, 0);
    FocusGridOn(c);
}

// The clicked recording (the current clip) is opened and stopped on its first
// frame; a disk file plays from its start instead.
void CZRPLAYDlg::LoadClickedClip()
{
    // Both lists are disabled so that no further click arrives during the load; an early return
    // added below would have to enable them again.
    m_controls.grid->setEnabled(false);
    m_controls.groupList->setEnabled(false);
    SetSpeedIndex(4);
    if (m_source.kind == 'F') {
        OnBnClickedStop();
        OnBnClickedPlayPause();
    } else {
        // The engine counts list items from 0, hence the - 1. The flag is set by hand because the
        // play/pause handler isn't involved, and RefreshPlayButton needs the new value.
        ZR_Stop(m_playback.player);
        ZR_OpenListItem(m_playback.player, m_nav.currentClip - 1);
        m_playback.notPlaying = 1;
        RefreshPlayButton();
    }
    m_controls.grid->setEnabled(true);
    m_controls.groupList->setEnabled(true);
    platform::Trace("CZRPLAYDlg - recording %d loaded\n", m_nav.currentClip);
    if (m_source.kind != 'F')
        ServeQueueDroppingPlayNext();  // the old clip's changes are stale now
}

void CZRPLAYDlg::SelectedGroupIntoView()
{
    controls::CColorListCtrl* list = m_controls.groupList;
    // The stored row is also what SelectedGroup() reports to the backup dialog. For a row outside
    // the list topLevelItem gives null and nothing scrolls.
    m_nav.selectedGroup = list->GetNextItem(-1, controls::LVNI_SELECTED);
    if (QTreeWidgetItem* row = list->topLevelItem(m_nav.selectedGroup))
        list->scrollToItem(row);
}

// The group list's row r begins at its first recording.
int CZRPLAYDlg::FirstClipOfGroup(int row) const
{
    const auto& groups = m_clips.Groups();
    // A row of -1 from ClickedListRow comes out as -1 again, so the callers need just one test.
    return row >= 0 && row < static_cast<int>(groups.size()) ? groups[size_t(row)].firstClip : -1;
}

int CZRPLAYDlg::ClickedListRow() const
{
    controls::CColorListCtrl* list = m_controls.groupList;
    const int r = list->GetNextItem(-1, controls::LVNI_SELECTED | controls::LVNI_FOCUSED);
    return r < list->GetItemCount() ? r : -1;
}

// A click on a group stands for its first recording. If that has index 12, the grid scrolls to 12
// and CheckGridFileIndx gets 13.
void CZRPLAYDlg::OnNMClickGroupList()
{
    if (m_layout.RepeatMode())
        RepeatOff();
    const int f = FirstClipOfGroup(ClickedListRow());
    if (f < 0)
        return;
    ShowChannelButtonsFor(f);
    UpdateGridScroll(f, 1);
    CheckGridFileIndx(f + 1);
    if (m_nav.jumpDirection != 0)
        LoadClickedClip();
    m_controls.groupList->setEnabled(true);
    m_controls.groupList->setFocus();
    SelectedGroupIntoView();
    MapReset();
    MapCreateline();
}

void CZRPLAYDlg::OnNMDblclkGroupList()
{
    const int f = FirstClipOfGroup(ClickedListRow());
    if (f < 0)
        return;
    UpdateGridScroll(f, 1);
    m_playback.notPlaying = 1;
    OnBnClickedPlayPause();
    SelectedGroupIntoView();
    MapReset();
}

// A disk file is accepted even with an empty clip table.
bool CZRPLAYDlg::BarsAnswer() const { return m_clips.LastIndex() >= 0 || m_source.kind == 'F'; }

void CZRPLAYDlg::OnSeekDrag(int id)
{
    if (id != kIdSeekBar || !BarsAnswer())
        return;
    // Later moves of the same drag must not overwrite the state noted at its start, as
    // OnSliderReleased decides by it whether to play on.
    if (!m_playback.dragging)
        m_playback.pausedBefore = m_playback.notPlaying;
    MediaPlayCtrl* player = m_playback.player;
    if (ZR_IsPlaying(player))
        ZR_Pause(player);
    if (ZR_IsOpen(player))
        ZR_Seek(player, m_controls.seekBar->GetPos());
    m_playback.dragging = 1;
}

void CZRPLAYDlg::OnSliderReleased(int id)
{
    if (!BarsAnswer())
        return;
    MediaPlayCtrl* player = m_playback.player;
    // The volume changes on release only, since OnSeekDrag ignores this bar's moves.
    if (id == kIdVolumeBar) {
        ZR_SetVolume(m_controls.volumeBar->GetPos());
        platform::Trace("CZRPLAYDlg - volume %d\n", m_controls.volumeBar->GetPos());
        return;
    }
    if (id != kIdSeekBar)
        return;
    // Cleared even when no player is open, so that the next drag notes its starting state afresh.
    m_playback.dragging = 0;
    if (ZR_IsOpen(player)) {
        ZR_Seek(player, m_controls.seekBar->GetPos());
        platform::Trace("CZRPLAYDlg - seek to frame %d\n", m_controls.seekBar->GetPos());
        if (m_playback.pausedBefore == 0) {
            ZR_Play(player);
            m_playback.notPlaying = 0;
        }
    }
    RefreshPlayButton();
}

}  // namespace app
