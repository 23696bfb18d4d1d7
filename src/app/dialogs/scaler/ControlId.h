#pragma once
// Control ids on Qt widgets: every control a dialog is built with carries the id
// its template gives it, and is found by it as a dialog's child window is.
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace app {

void SetControlId(QWidget* control, int32_t id);
// The id `control` carries, or nothing when it carries none.
std::optional<int32_t> ControlId(const QWidget* control);

// The dialog's direct children that carry ids, in their stacking order
// (the order they were made in, unless raised or lowered since).
std::vector<QWidget*> ControlChildren(const QWidget& dialog);

// The first child of `dialog` with `id`, or null.
QWidget* FindControl(const QWidget& dialog, int32_t id);
template <class T>
T* FindControl(const QWidget& dialog, int32_t id)
{
    return dynamic_cast<T*>(FindControl(dialog, id));
}

}  // namespace app
