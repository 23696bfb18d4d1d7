#pragma once
// Makes a dialog's controls from its template table, in template order, each
// carrying its control id (ControlId.h), placed as the template gives it at 96
// dpi with the template's font, and sizes the dialog to the template. Controls
// that a Part names get their own widget (CVxSkinButton, CColorListCtrl, ...),
// the others plain Qt widgets; a caller may supply the widget for any id.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/dialogs/templates/DialogTemplate.h"

namespace app {

class DialogBuilder {
public:
    using Factory = std::function<QWidget*(QWidget* parent, const DialogItem& item)>;

    // Makes control `id` with `factory` instead of the kind's own widget.
    DialogBuilder& Override(int32_t id, Factory factory);

    // Makes every control of `table` as a child of `dialog`; answers them in order.
    std::vector<QWidget*> Build(QWidget& dialog, const DialogTemplate& table) const;

    // The widget a control kind gets, with the item's text.
    static QWidget* MakeControl(QWidget* parent, const DialogItem& item);

private:
    std::map<int32_t, Factory> m_overrides;
};

}  // namespace app
