// The display-size switch and the keys the main window answers itself.
#include "app/main/CZRPLAYDlg.h"

#include "app/gsensor/CGSensor.h"
#include "playback/ZR.h"

#include <QKeyEvent>

namespace app {

bool CZRPLAYDlg::IsPlaying() const { return m_playback.player && ZR_IsPlaying(m_playback.player); }

void CZRPLAYDlg::OnDisplaySize()
{
    // A switch while playing pauses for the relayout only, keeping the speed.
    const bool paused = IsPlaying();
    if (paused) {
        m_playback.tempPause = 1;
        OnBnClickedPlayPause();
    }
    const int before = m_layout.ViewSizeIndex();
    m_layout.SwitchDisplaySize();
    if (m_layout.ViewSizeIndex() != before)
        AfterViewSizeChange();
    if (paused) {
        OnBnClickedPlayPause();
        m_playback.tempPause = 0;
    }
}

void CZRPLAYDlg::OnViewSizeChange(int index)
{
    if (m_layout.OnViewSizeChange(index))
        AfterViewSizeChange();
}

void CZRPLAYDlg::AfterViewSizeChange()
{
    // The grid was filled again for its new height: the current recording is
    // marked again, and the G-sensor window takes the size as its own layout.
    UpdateFileFocus();
    if (CGSensor* g = GSensor())
        g->SetLayoutMode(m_layout.ViewSizeIndex());
}

bool CZRPLAYDlg::LeaveFullScreenOnEscape(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape || !m_display.fullScreen)
        return false;
    if (m_parts.toggleFullScreen && m_controls.views[0])
        m_parts.toggleFullScreen(m_controls.views[0], *this);
    return true;
}

bool CZRPLAYDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The full-screen view is a window of its own: its keys come here first.
    if (watched == m_controls.views[0] && e->type() == QEvent::KeyPress &&
        LeaveFullScreenOnEscape(static_cast<QKeyEvent*>(e)))
        return true;
    return CVxSkinDialog::eventFilter(watched, e);
}

void CZRPLAYDlg::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // In full screen Escape only brings the view back; otherwise it
        // cancels the dialog, which ends the program.
        if (!LeaveFullScreenOnEscape(e))
            reject();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();  // never presses a button
        return;
    default: break;
    }
    CVxSkinDialog::keyPressEvent(e);
}

}  // namespace app
