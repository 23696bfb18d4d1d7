/*
 * Keeps a control's id in a dynamic Qt property and finds controls by reading it back. The walk
 * covers direct children alone, so a control nested inside another widget is not found.
 */
#include "app/dialogs/scaler/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace app {

namespace {

constexpr const char* kIdProperty = "zrControlId";

}  // namespace

void SetControlId(QWidget* control, int32_t id) { control->setProperty(kIdProperty, QVariant::fromValue<int>(id)); }

std::optional<int32_t> ControlId(const QWidget* control)
{
    const QVariant v = control ? control->property(kIdProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return static_cast<int32_t>(v.toInt());
}

std::vector<QWidget*> ControlChildren(const QWidget& dialog)
{
    std::vector<QWidget*> out;
    for (QObject* child : dialog.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isWindow leaves out child dialogs and popups, which are windows of their own.
        if (w && !w->isWindow() && ControlId(w))
            out.push_back(w);
    }
    return out;
}

QWidget* FindControl(const QWidget& dialog, int32_t id)
{
    for (QWidget* w : ControlChildren(dialog))
        if (ControlId(w) == id)
            return w;
    return nullptr;
}

}  // namespace app
