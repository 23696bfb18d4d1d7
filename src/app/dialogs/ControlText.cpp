/*
 * Finds a dialog's control by id, trying one widget type after another, and sets the text through
 * that type's own setter.
 */
#include "app/dialogs/ControlText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "app/dialogs/scaler/ControlId.h"
#include "strings/UiLanguage.h"

namespace app {

QString UiText(uint32_t id) { return QString::fromStdString(LoadUiString(id)); }

void SetControlText(const QWidget& dialog, int32_t id, const QString& text)
{
    // QAbstractButton also covers check boxes and radio buttons.
    if (auto* group = FindControl<QGroupBox>(dialog, id))
        group->setTitle(text);
    else if (auto* button = FindControl<QAbstractButton>(dialog, id))
        button->setText(text);
    else if (auto* label = FindControl<QLabel>(dialog, id))
        label->setText(text);
}

}  // namespace app
