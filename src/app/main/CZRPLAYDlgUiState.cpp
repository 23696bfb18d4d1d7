// The main window's button states and the PLAY button's face.
#include "app/main/CZRPLAYDlg.h"

#include "app/layout/UiState.h"
#include "controls/CVxSkinButton.h"
#include "strings/UiLanguage.h"

namespace app {

namespace {

struct PlayFace {
    unsigned bitmap;
    unsigned tooltip;
};
constexpr PlayFace kShowsPlay{153, 108};   // "Play" while nothing plays
constexpr PlayFace kShowsPause{152, 107};  // "Pause" while playing

}  // namespace

void CZRPLAYDlg::SetUiState(int state, int value)
{
    m_uiState = state;
    const QSize screen(m_display.screenWidth, m_display.screenHeight);
    ApplyUiState(UiStateChanges(state, value, screen), m_controls.byId);
}

void CZRPLAYDlg::RefreshPlayButton()
{
    controls::CVxSkinButton* play = Button(kIdPlay);
    if (!play || m_playback.dragging)
        return;
    const PlayFace face = m_playback.notPlaying == 1 ? kShowsPlay : kShowsPause;
    // The layout keeps the place: only the face changes.
    const QPoint at = play->pos();
    play->SetSkin(face.bitmap);
    play->move(at);
    play->setToolTip(QString::fromStdString(LoadUiString(face.tooltip)));
    play->update();
}

}  // namespace app
