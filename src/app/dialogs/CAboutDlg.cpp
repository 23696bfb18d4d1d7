/*
 * Builds a small modal box from a dialog template and fills it when it is run. The constructor
 * creates the controls, and DoModal hands OnInitDialog to the modal runner, which scales the
 * dialog and sets its texts, its icon and the OK button's action. Until then the dialog has the
 * controls but not their final contents.
 */
#include "app/dialogs/CAboutDlg.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/dialogs/ControlText.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "controls/SkinBitmaps.h"

namespace app {

namespace {

constexpr uint32_t kTextAbout = 101;
constexpr uint32_t kTextOk = 128;
constexpr unsigned kIcon = 133;

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) { DialogBuilder().Build(*this, kAboutTemplate); }

int CAboutDlg::DoModal()
{
    return RunModal(*this, [this] { return OnInitDialog(); });
}

bool CAboutDlg::OnInitDialog()
{
    using namespace about_id;
    CDialogScaler scaler;
    scaler.Apply(DialogResources::Builtin(), this, dialog_id::kAbout, 96.0);
    setWindowTitle(UiText(kTextAbout));
    // Each lookup is checked, so a template without one of these controls still gives a working
    // box.
    if (auto* version = FindControl<QLabel>(*this, kVersion))
        version->setText(QString::fromLatin1(kVersionText));
    if (auto* second = FindControl<QLabel>(*this, kSecondLine))
        second->setText(QString::fromLatin1(kSecondLineText));
    if (auto* ok = FindControl<QPushButton>(*this, kIdOk)) {
        ok->setText(UiText(kTextOk));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    // These two controls belong to the template but are not shown.
    for (int32_t id : {kLink, kHidden1123})
        if (QWidget* w = FindControl(*this, id))
            w->hide();
    if (auto* icon = FindControl<QLabel>(*this, kStaticId)) {
        const QPixmap picture = QPixmap::fromImage(controls::LoadSkinBitmap(kIcon));
        // Read after the scaler has run, so the picture fits the scaled label. The shorter side
        // decides: a square picture in a 48 x 40 label becomes 40 x 40.
        icon->setPixmap(picture.scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return true;
}

}  // namespace app
