/*
 * Turns a template table into live Qt widgets. Build works out the fonts and base units first,
 * because the dialog's size and each control's box are computed from them, then walks the items
 * once. An override or MakeControl makes each widget, and the same steps then give it its id,
 * font, place, state and radio group. Overrides must be registered before Build, which only reads
 * them.
 */
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/scaler/MakeGridControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogTemplateWriter.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CLabelHyperLink.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/CVxSkinButton.h"

namespace app {

namespace {

QWidget* MakeButton(QWidget* parent, const QString& text, bool isDefault)
{
    auto* b = new QPushButton(text, parent);
    b->setDefault(isDefault);
    // Qt turns autoDefault on for push buttons inside a QDialog, which would let a focused plain
    // button take over Enter, so it is cleared here for them.
    b->setAutoDefault(isDefault);
    return b;
}

QWidget* MakeView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Qt::black);
    view->setPalette(p);
    // A plain child widget does not paint its own background unless asked to; without this the
    // black palette would not show.
    view->setAutoFillBackground(true);
    return view;
}

QWidget* MakeEdit(QWidget* parent, const QString& text, bool password)
{
    auto* edit = new QLineEdit(text, parent);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget* MakeLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    return label;
}

// Radio buttons are exclusive within their group: from one marked as a group's
// start up to the next such.
class RadioGroups {
public:
    explicit RadioGroups(QWidget& dialog) : m_dialog(dialog) {}

    void Add(QWidget* control, const DialogItem& item)
    {
        auto* radio = dynamic_cast<QRadioButton*>(control);
        if (!radio)
            return;
        // The first radio button opens a group even when it is not flagged, so m_group is never
        // null below. In the backup table Channel 1 is flagged and the next two are not, so all
        // three share one group. The flag on other kinds of control has no effect here.
        if (!m_group || (item.flags & kGroupStart))
            m_group = new QButtonGroup(&m_dialog);
        // Auto-exclusivity spans all radio buttons with the same parent, here the whole dialog,
        // and would join separate groups into one. The button group alone decides instead.
        radio->setAutoExclusive(false);
        m_group->addButton(radio);
    }

private:
    QWidget& m_dialog;
    // The current group. Each group is a Qt child of the dialog, which deletes it, so it outlives
    // this helper.
    QButtonGroup* m_group = nullptr;
};

}  // namespace

QWidget* DialogBuilder::MakeControl(QWidget* parent, const DialogItem& item)
{
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    switch (item.kind) {
    case ControlKind::kPushButton: return MakeButton(parent, text, false);
    case ControlKind::kDefPushButton: return MakeButton(parent, text, true);
    case ControlKind::kSkinButton: {
        auto* b = new controls::CVxSkinButton(parent);
        b->setText(text);
        return b;
    }
    case ControlKind::kRadioButton: return new QRadioButton(text, parent);
    case ControlKind::kCheckBox: return new QCheckBox(text, parent);
    case ControlKind::kGroupBox: return new QGroupBox(text, parent);
    case ControlKind::kLabel: return new QLabel(text, parent);
    case ControlKind::kIcon: return new QLabel(parent);
    case ControlKind::kPicture: return MakeLabel(new controls::CTransStatic(parent), text);
    case ControlKind::kView: return MakeView(parent);
    case ControlKind::kHyperLink: return MakeLabel(new controls::CLabelHyperLink(parent), text);
    case ControlKind::kEdit: return MakeEdit(parent, text, false);
    case ControlKind::kPasswordEdit: return MakeEdit(parent, text, true);
    case ControlKind::kDropList: return new QComboBox(parent);
    case ControlKind::kColorList: return new controls::CColorListCtrl(parent, item.id);
    case ControlKind::kTextProgress: return new controls::CTextProgressCtrl(parent);
    case ControlKind::kBitmapSlider: return new controls::CBitmapSlider(parent, item.id);
    case ControlKind::kGrid: return MakeGridControl(parent);
    }
    // Reached only by a kind value outside the enum. The switch has no default case, so compilers
    // can warn when a new kind is left out.
    return new QLabel(text, parent);
}

// A second factory for the same id replaces the first. The factory runs for every item with that
// id, so one set for -1 would make all the unaddressed labels of a table.
DialogBuilder& DialogBuilder::Override(int32_t id, Factory factory)
{
    m_overrides[id] = std::move(factory);
    return *this;
}

std::vector<QWidget*> DialogBuilder::Build(QWidget& dialog, const DialogTemplate& table) const
{
    const TemplateFonts fonts = FontsFor(LayoutOf(table), 96.0);
    dialog.setWindowTitle(QString::fromUtf8(table.title ? table.title : ""));
    dialog.setFont(fonts.dialog);
    dialog.resize(PixelsX(table.cx, fonts.units), PixelsY(table.cy, fonts.units));

    RadioGroups radios(dialog);
    std::vector<QWidget*> made;
    for (const DialogItem& item : table.items) {
        const auto custom = m_overrides.find(item.id);
        QWidget* control = custom != m_overrides.end() ? custom->second(&dialog, item) : MakeControl(&dialog, item);
        // A factory can answer null to leave its control out, so the result can be shorter than
        // the item table and must not be indexed in step with it.
        if (!control)
            continue;
        // A factory may ignore the parent it is given. setParent also hides the widget, so it has
        // to come before setVisible below.
        if (control->parentWidget() != &dialog)
            control->setParent(&dialog);
        SetControlId(control, item.id);
        control->setFont(fonts.control);
        PlaceControl(control, PixelsOf(item.x, item.y, item.cx, item.cy, fonts.units));
        control->setEnabled(!(item.flags & kDisabled));
        // An explicit hide sticks: Qt leaves such a child hidden when the dialog itself is shown.
        control->setVisible(!(item.flags & kHidden));
        radios.Add(control, item);
        made.push_back(control);
    }
    return made;
}

}  // namespace app
