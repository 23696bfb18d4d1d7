/*
 * Serializes dialog tables on construction and keeps the bytes by id, so a lookup does no
 * conversion.
 */
#include "app/dialogs/templates/DialogResources.h"

#include "app/dialogs/templates/DialogTemplateWriter.h"
#include "app/dialogs/templates/DialogTemplates.h"

namespace app {

DialogResources::DialogResources(std::span<const DialogTemplate* const> tables)
{
    for (const DialogTemplate* t : tables)
        Put(t->id, WriteDialogTemplate(LayoutOf(*t)));
}

const DialogResources& DialogResources::Builtin()
{
    // Built on the first call; C++ makes this initialization happen once even when threads race to
    // it.
    static const DialogResources builtin(AllDialogTemplates());
    return builtin;
}

void DialogResources::Put(uint32_t id, std::vector<uint8_t> bytes) { m_templates[id] = std::move(bytes); }

std::span<const uint8_t> DialogResources::Find(uint32_t id) const
{
    const auto it = m_templates.find(id);
    // The span views the map's own bytes, so it holds only until Put replaces this id or the
    // object is destroyed.
    return it == m_templates.end() ? std::span<const uint8_t>() : std::span<const uint8_t>(it->second);
}

}  // namespace app
