// Construction, data exchange and the modal run of the main window.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/ModalRun.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CLabelHyperLink.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CVxSkinButton.h"
#include "controls/SkinBitmaps.h"
#include "controls/grid/CGridCtrl.h"

#include "platform/qt/QtOwnerSink.h"

#include <QPixmap>

namespace app {

namespace {

// The controls of template 102 that the window keeps, in the template's order.
constexpr int kTemplateControls[] = {kIdGroupList, kIdView1,    kIdView2, kIdOpen,     kIdStop,      kIdPlay,
                                     kIdFast,      kIdSlow,     kIdSave,  kIdSnapshot, kIdToolbox,   kIdMinimize,
                                     kIdClose,     kIdProgress, kIdGrid,  kIdSeekBar,  kIdVolumeBar, kIdLink};

}  // namespace

// The controls are only created here; m_controls stays empty until DoDataExchange binds them. The
// parts are moved into m_parts before the body runs, because BuildFromTemplate reads
// m_parts.videoView.
CZRPLAYDlg::CZRPLAYDlg(MainWindowParts parts, QWidget* parent)
    : CVxSkinDialog(dialog_id::kMain, parent), m_parts(std::move(parts))
{
    BuildFromTemplate();
    // The grid and the list take part in the layout from the start; the side
    // windows only while they are open.
    m_layout.SetEnabled(kIdMapWindow, false);
    m_layout.SetEnabled(kIdGSensorWindow, false);
    m_look.icon = QIcon(QPixmap::fromImage(controls::LoadSkinBitmap(133)));
}

void CZRPLAYDlg::BuildFromTemplate()
{
    DialogBuilder builder;
    // When the parts bring a factory for video views, it makes both view controls in place of the
    // builder's own. Each lambda keeps its own copy of id, so the factory can tell which view is
    // asked for.
    if (m_parts.videoView)
        for (int id : {kIdView1, kIdView2})
            builder.Override(id,
                             [this, id](QWidget* parent, const DialogItem&) { return m_parts.videoView(parent, id); });
    // The skin draws every button's face; the template's texts only name them.
    for (QWidget* w : builder.Build(*this, kMainTemplate))
        if (auto* b = dynamic_cast<controls::CVxSkinButton*>(w))
            b->setText(QString());
}

// Set-up is handed to RunModal as a callback. OnDestroy comes after the loop has given its result
// and before the caller gets it, so the engine is stopped while the window object still exists.
int CZRPLAYDlg::DoModal()
{
    const int result = RunModal(*this, [this] { return OnInitDialog(); });
    OnDestroy();
    return result;
}

// An id that isn't found gets no entry in byId, and its typed pointer stays null, so users of
// these members test them first.
void CZRPLAYDlg::DoDataExchange()
{
    Controls& c = m_controls;
    for (int id : kTemplateControls)
        if (QWidget* w = FindControl(*this, id))
            c.byId[id] = w;
    for (int i = 0; i < kRunTimeButtonCount; ++i)
        if (QWidget* w = FindControl(*this, RunTimeButtonId(i)))
            c.byId[RunTimeButtonId(i)] = w;
    c.groupList = FindControl<controls::CColorListCtrl>(*this, kIdGroupList);
    // Control looks in byId, so the views can be read only after the first loop has filled it.
    c.views = {Control(kIdView1), Control(kIdView2)};
    if (c.views[0])
        c.views[0]->installEventFilter(this);
    c.grid = FindControl<controls::CGridCtrl>(*this, kIdGrid);
    c.progress = FindControl<controls::CTextProgressCtrl>(*this, kIdProgress);
    c.seekBar = FindControl<controls::CBitmapSlider>(*this, kIdSeekBar);
    c.volumeBar = FindControl<controls::CBitmapSlider>(*this, kIdVolumeBar);
    c.link = FindControl<controls::CLabelHyperLink>(*this, kIdLink);
}

// The lookup uses find, since operator[] would add a null entry for an unknown id.
QWidget* CZRPLAYDlg::Control(int id) const
{
    auto it = m_controls.byId.find(id);
    return it == m_controls.byId.end() ? nullptr : it->second;
}

// The result is null both for a missing control and for one that is not a skin button.
controls::CVxSkinButton* CZRPLAYDlg::Button(int id) const
{
    return dynamic_cast<controls::CVxSkinButton*>(Control(id));
}

}  // namespace app
