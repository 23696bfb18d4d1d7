// The main window's playback controls (PLAY/PAUSE, STOP, FAST, SLOW) and its
// answers to the player's messages: the end of playback, the next clip, the
// position and the length of the open clip.
#include "app/main/CZRPLAYDlg.h"

#include "app/layout/ButtonTable.h"

#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CVxSkinButton.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/Trace.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <algorithm>

namespace app {

namespace {
constexpr int kNormalSpeed = 4;
constexpr int kFastestSpeed = 8;
}  // namespace

void CZRPLAYDlg::OnBnClickedPlayPause()
{
    MediaPlayCtrl* player = m_playback.player;
    if (!ZR_IsOpen(player))
        return;
    if (ZR_IsPlaying(player)) {
        ZR_Pause(player);
        MapPause();
        m_playback.notPlaying = 1;
        // A pause returns to normal speed, but the display-size switch's own
        // pause keeps the speed it interrupts.
        if (!m_playback.tempPause && m_playback.speedIndex != kNormalSpeed) {
            SetSpeedIndex(kNormalSpeed);
            ZR_RepaintVideo();
        }
    } else {
        // PLAY is off while a card job runs; the video's menu offers it still.
        if (JobBusy())
            return;
        ZR_Play(player);
        m_playback.notPlaying = 0;
        MapReset();
    }
    platform::Trace("CZRPLAYDlg - %s\n", m_playback.notPlaying ? "paused" : "playing");
    RefreshPlayButton();
}

void CZRPLAYDlg::OnBnClickedStop()
{
    if (m_layout.RepeatMode()) {
        RepeatOff();
        if (QWidget* repeat = Control(kIdRepeat))
            repeat->update();
    }
    if (JobBusy()) {
        StopJob();
        MapStop();
        return;
    }
    SetSpeedIndex(kNormalSpeed);
    if (!ZR_IsOpen(m_playback.player))
        return;
    ZR_Stop(m_playback.player);
    m_playback.notPlaying = 1;
    RefreshPlayButton();
    MapStop();
}

void CZRPLAYDlg::OnBnClickedFast() { StepSpeed(+1); }

void CZRPLAYDlg::OnBnClickedSlow() { StepSpeed(-1); }

void CZRPLAYDlg::StepSpeed(int step)
{
    if (m_playback.notPlaying == 1 || !ZR_IsOpen(m_playback.player))
        return;
    SetSpeedIndex(std::clamp(m_playback.speedIndex + step, 0, kFastestSpeed));
}

// A snapshot is taken at normal speed only.
void CZRPLAYDlg::SetSpeedIndex(int index)
{
    m_playback.speedIndex = index;
    platform::Trace("CZRPLAYDlg - speed index %d\n", index);
    if (QWidget* snapshot = Control(kIdSnapshot))
        snapshot->setEnabled(index == kNormalSpeed);
    ZR_SetSpeed(m_playback.player, index);
}

void CZRPLAYDlg::SetChannel(int mode, int buttonId)
{
    m_playback.channelMode = mode;
    platform::Trace("CZRPLAYDlg - channel mode %d\n", mode);
    ZR_SetChannelMode(mode);
    HighlightChannel(buttonId);
    update();
}

void CZRPLAYDlg::OnChannel2() { SetChannel(2, kIdChannel2); }
void CZRPLAYDlg::OnChannel1() { SetChannel(1, kIdChannel1); }
void CZRPLAYDlg::OnChannelBoth() { SetChannel(0, kIdChannelBoth); }

void CZRPLAYDlg::OnRotate()
{
    m_playback.rotate = !m_playback.rotate;
    ZR_SetRotate180(m_playback.rotate ? 1 : 0);
    platform::Trace("CZRPLAYDlg - turned %d\n", m_playback.rotate ? 1 : 0);
    // The views only show what the player drew last: a paused picture is
    // drawn again to turn it.
    ZR_RepaintVideo();
    update();
}

void CZRPLAYDlg::OnRatio()
{
    m_playback.keepAspect = !m_playback.keepAspect;
    ZR_SetKeepAspect(m_playback.keepAspect ? 1 : 0);
    ZR_RepaintVideo();
}

// The current recording plays over and over; the two PLAY/PAUSE calls leave
// the play state as it was.
void CZRPLAYDlg::OnRepeat()
{
    const bool on = m_layout.RepeatMode() == 0;
    m_layout.SetRepeatMode(on ? 1 : 0);
    if (QWidget* repeat = Control(kIdRepeat))
        repeat->setToolTip(QString::fromStdString(LoadUiString(on ? kTipOffRepeat : kTipOnRepeat)));
    const int i = m_nav.currentClip - 1;
    OnBnClickedPlayPause();
    ZR_SetLoopRange(m_playback.player, on ? i : -1, on ? i : -1);
    OnBnClickedPlayPause();
}

void CZRPLAYDlg::OnPlayEnd()
{
    m_playback.notPlaying = 1;
    RefreshPlayButton();
    SetSpeedIndex(kNormalSpeed);
}

void CZRPLAYDlg::OnPlayNext(int index)
{
    // A clip change from before a reload, or one past the table, names no clip here.
    if (!m_clips.Has(index))
        return;
    const int current = m_nav.currentClip;
    if (current >= 1) {
        if (m_load.skipNext == 1 && current == 1) {
            m_load.skipNext = 0;
            return;
        }
        const int fromGroup = m_clips.Has(current - 1) ? m_clips.Clip(current - 1).group : -1;
        FollowClipInList(fromGroup, m_clips.Clip(index).group);
        if (m_load.listCount > 1 && m_clips.Clip(index).group != fromGroup)
            MapSetMark();
        ShowChannelButtonsFor(index);
        UpdateGridScroll(index, 0);
        FocusGridOn(index + 1);
        platform::Trace("CZRPLAYDlg::OnPlayNext - recording %d\n", m_nav.currentClip);
    }
    // The first recording of another group: the page draws that group's route.
    const int now = m_nav.currentClip;
    if (m_load.listCount > 1 && now > 1 && m_clips.Has(now - 1) && m_clips.Has(now - 2) &&
        m_clips.Clip(now - 1).group != m_clips.Clip(now - 2).group)
        MapCreateline();
}

void CZRPLAYDlg::FollowClipInList(int fromGroup, int toGroup)
{
    controls::CColorListCtrl* list = m_controls.groupList;
    if (!list)
        return;
    const uint32_t marks = controls::LVIS_SELECTED | controls::LVIS_FOCUSED;
    if (fromGroup >= 0)
        list->SetItemState(fromGroup, 0, marks);
    list->SetItemState(toGroup, marks, marks);
    list->setFocus();
    m_nav.selectedGroup = list->GetNextItem(-1, controls::LVNI_SELECTED);
    if (QTreeWidgetItem* row = list->topLevelItem(toGroup))
        list->scrollToItem(row);
}

// The current clip becomes `clip` (1-based) and the grid's focus goes to its line.
void CZRPLAYDlg::FocusGridOn(int clip)
{
    controls::CGridCtrl* grid = m_controls.grid;
    m_nav.currentClip = clip;
    if (!grid)
        return;
    const bool rows = m_nav.orientation == 1;
    const int lines = rows ? grid->GetRowCount() : grid->GetColumnCount();
    if (clip >= lines && lines > 1)
        m_nav.currentClip = clip % (lines - 1);
    if (rows)
        grid->SetFocusCell(m_nav.currentClip, 1);
    else
        grid->SetFocusCell(1, m_nav.currentClip);
    grid->Refresh();
}

// Brings the line of clip `index` (0-based) into view; with `focus` the grid's
// focus goes to it as well.
void CZRPLAYDlg::UpdateGridScroll(int index, int focus)
{
    controls::CGridCtrl* grid = m_controls.grid;
    if (!grid)
        return;
    const bool rows = m_nav.orientation == 1;
    if (focus)
        grid->SetFocusCell(rows ? index + 1 : 1, rows ? 1 : index + 1);
    grid->EnsureVisible(rows ? index + 1 : 1, rows ? 1 : index + 1);
}

void CZRPLAYDlg::OnPlayPosition(int frame)
{
    controls::CBitmapSlider* seek = m_controls.seekBar;
    if (seek && !m_playback.dragging)
        seek->SetPos(frame);
    if (seek) {
        // The G-sensor cursor stands under the seek bar's thumb.
        const double x = seek->PosToPixel(frame);
        const bool small = m_layout.IsSmallScreen();
        const double v = small ? (m_layout.ViewSizeIndex() == 5 ? x * 0.42 + 17 : x * 0.31 + 18) : x + 10;
        OnGSensorPosition(v, frame);
    }
    update();
}

void CZRPLAYDlg::OnPlayLength(int frames) { m_play.seekMax = std::max(frames - 1, 0); }

void CZRPLAYDlg::OnPlayLengthApply()
{
    if (controls::CBitmapSlider* seek = m_controls.seekBar)
        seek->SetRange(m_play.seekMin, m_play.seekMax, false);
    OnGSensorLengthApply();
}

}  // namespace app
