#pragma once
// Texts of the string tables on a dialog's controls, found by their ids.
#include <cstdint>

#include <QString>

class QWidget;

namespace app {

// Text `id` of the string tables in the interface language.
QString UiText(uint32_t id);

// Sets the title of a group box, or the text of a button or label, with `id`;
// nothing when the dialog has no such control.
void SetControlText(const QWidget& dialog, int32_t id, const QString& text);

}  // namespace app
