/*
 * Gathers the program's dialog tables into one fixed array that callers can walk whole or search
 * by id.
 */
#include "app/dialogs/templates/DialogTemplates.h"

namespace app {

namespace {

// Keep ascending ids here: AllDialogTemplates hands out this order, though the linear search does
// not depend on it.
const DialogTemplate* const kAll[] = {
    &kAboutTemplate,  &kMainTemplate,    &kMapTemplate,    &kGSensorTemplate,
    &kBackupTemplate, &kToolboxTemplate, &kSourceTemplate,
};

}  // namespace

std::span<const DialogTemplate* const> AllDialogTemplates() { return kAll; }

const DialogTemplate* FindDialogTemplate(uint32_t id)
{
    for (const DialogTemplate* t : kAll)
        if (t->id == id)
            return t;
    return nullptr;
}

}  // namespace app
