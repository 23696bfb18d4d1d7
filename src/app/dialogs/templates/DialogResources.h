#pragma once
// Where dialog templates are found by id, as a module's resources are: the
// program's own (its tables, serialized once) or any set a test makes.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "app/dialogs/templates/DialogTemplate.h"

namespace app {

class DialogResources {
public:
    DialogResources() = default;
    // The serialized forms of `tables`.
    explicit DialogResources(std::span<const DialogTemplate* const> tables);

    // The program's templates (AllDialogTemplates), made on first use.
    static const DialogResources& Builtin();

    // Adds or replaces the template `id` with raw bytes.
    void Put(uint32_t id, std::vector<uint8_t> bytes);
    // The bytes of template `id`, or an empty span when there is none.
    std::span<const uint8_t> Find(uint32_t id) const;

private:
    std::map<uint32_t, std::vector<uint8_t>> m_templates;
};

}  // namespace app
